/*
 * Copies the host's record of ShellExecuteEx calls, field by field and in its order, into the
 * tests' own type.
 */
#include "host/testing/ShellCalls.h"

#include "host/shell/ShellExecuteRecord.h"

namespace cehost::testing {

std::vector<ShellCall> shell_calls()
{
    std::vector<ShellCall> calls;
    for (const auto& call : cehost::recorded_shell_executes())
        calls.push_back(ShellCall { call.verb, call.file, call.parameters, call.directory, call.show, call.succeeded });
    return calls;
}

}
