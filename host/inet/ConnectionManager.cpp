// "cellcore.dll": the Connection Manager, answering from the test's script.
#include "host/inet/ConnectionManagerScript.h"
#include "host/kernel/BuiltinModules.h"

#include <connmgr.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

namespace {

struct Connection {
    size_t polls { 0 };
};

struct State {
    std::mutex lock;
    cehost::ConnectionManagerScript script;
    std::map<uintptr_t, Connection> connections;
    uintptr_t next { 0x5000 };
    int polls { 0 };
};

State& state()
{
    // Allocated once and left alive until the process ends, so a call made during shutdown still
    // finds a working lock and map.
    static State& instance = *new State;
    return instance;
}

std::atomic<bool> wanted { true };

}

namespace cehost {

bool install_connection_manager()
{
    // The initializer runs at the first call alone, so `wanted` is read at that moment: a later
    // set_connection_manager_installed changes nothing, and each further call repeats the first
    // answer.
    static const bool installed = [] {
        if (!wanted)
            return false;
        register_builtin_module(L"cellcore.dll", {
            { L"ConnMgrEstablishConnection", &ConnMgrEstablishConnection },
            { L"ConnMgrConnectionStatus", &ConnMgrConnectionStatus },
            { L"ConnMgrReleaseConnection", &ConnMgrReleaseConnection },
        });
        return true;
    }();
    return installed;
}

void set_connection_manager_installed(bool installed)
{
    wanted = installed;
}

void set_connection_manager_script(const ConnectionManagerScript& script)
{
    std::lock_guard guard(state().lock);
    state().script = script;
}

int connection_status_polls()
{
    std::lock_guard guard(state().lock);
    return state().polls;
}

int open_connections()
{
    std::lock_guard guard(state().lock);
    return int(state().connections.size());
}

}

HRESULT ConnMgrEstablishConnection(CONNMGR_CONNECTIONINFO* pConnInfo, HANDLE* phConnection)
{
    if (!pConnInfo || !phConnection)
        return E_INVALIDARG;
    State& s = state();
    std::lock_guard guard(s.lock);
    *phConnection = nullptr;
    if (FAILED(s.script.establish_result))
        return s.script.establish_result;
    // Ids count up from 0x5000 and are not handed out again, so a released handle stays unknown
    // instead of naming a newer connection.
    uintptr_t id = s.next++;
    s.connections[id] = Connection {};
    *phConnection = reinterpret_cast<HANDLE>(id);
    return S_OK;
}

HRESULT ConnMgrConnectionStatus(HANDLE hConnection, DWORD* pdwStatus)
{
    State& s = state();
    std::lock_guard guard(s.lock);
    auto it = s.connections.find(reinterpret_cast<uintptr_t>(hConnection));
    // Checked before the counters move, so a rejected call does not count as a poll.
    if (it == s.connections.end() || !pdwStatus)
        return E_INVALIDARG;
    s.polls++;
    const std::vector<DWORD>& statuses = s.script.statuses;
    // Each connection walks the list at its own pace and then stays on the last entry: with two
    // statuses, polls 0, 1 and 2 read indexes 0, 1 and 1. An empty list gives index 0, which the
    // next line does not use.
    size_t index = std::min(it->second.polls++, statuses.empty() ? 0 : statuses.size() - 1);
    *pdwStatus = statuses.empty() ? DWORD(CONNMGR_STATUS_CONNECTED) : statuses[index];
    return S_OK;
}

HRESULT ConnMgrReleaseConnection(HANDLE hConnection, LONG)
{
    State& s = state();
    std::lock_guard guard(s.lock);
    return s.connections.erase(reinterpret_cast<uintptr_t>(hConnection)) ? S_OK : E_INVALIDARG;
}
