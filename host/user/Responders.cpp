/*
 * Makes the one Responders on first use and never frees it.
 */
#include "host/user/Responders.h"

namespace cehost::user {

Responders& Responders::instance()
{
    static auto* responders = new Responders;
    return *responders;
}

}
