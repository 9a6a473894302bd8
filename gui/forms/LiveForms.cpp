/*
 * Keeps the one list in a function-local static, so it is built on the first call, however early
 * that comes.
 */
#include "gui/forms/LiveForms.h"

std::vector<LiveForm*>& live_forms()
{
    static std::vector<LiveForm*> forms;
    return forms;
}
