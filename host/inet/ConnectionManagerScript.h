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

// Puts "cellcore.dll" among the built-in modules, once per process; InternetOpenW does it, so the
// module is there before any request binds it. False on a device without it.
bool install_connection_manager();
// A device without the Connection Manager, for a process that says so before its first
// InternetOpenW: "cellcore.dll" then never loads, and requests go out directly.
void set_connection_manager_installed(bool installed);

void set_connection_manager_script(const ConnectionManagerScript& script);
int connection_status_polls();
// Connections established and not yet released.
int open_connections();

}
