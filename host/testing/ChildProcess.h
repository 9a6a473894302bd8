#pragma once
// A second process of the same test program on the same device root, for behaviour between
// processes: the registry store read afresh, a named mutex held by another start.
#include <string>

namespace cehost::testing {

// Runs the test named "Suite.Name" of this program in a new process on this process's device root
// and waits for it; the result is its exit code (0 when it passed), -1 when it could not start or
// the name selected no test that asked is_test_child_process.
int run_test_in_new_process(const std::string& test_name);

// Whether this process was started by run_test_in_new_process; the tests meant only for such a
// process skip themselves otherwise.
bool is_test_child_process();

}
