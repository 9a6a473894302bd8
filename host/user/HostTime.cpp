#include "host/user/HostTime.h"

#include <chrono>

namespace host::user {

DWORD tick_now()
{
    using namespace std::chrono;
    return DWORD(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}
