#pragma once
// What the phone's Connection Manager answers, set by tests. By default every connection is
// established and reports itself connected at the first poll.
#include <windows.h>

#include <vector>

namespace cehost {

struct ConnectionManagerScript {
    HRESULT establish_result { S_OK };
    // The answers of successive ConnMgrConnectionStatus polls of a connection; the last repeats.
    std::vector<DWORD> statuses { 0x10 };
};

// True once "cellcore.dll" is among the built-in modules (it is from the start of every
// program that uses the HTTP client).
bool connection_manager_registered();

void set_connection_manager_script(const ConnectionManagerScript& script);
int connection_status_polls();
// Connections established and not yet released.
int open_connections();

}
