/*
 * Checks the connection manager that programs load at run time from CellCore.dll. bind loads the
 * library and looks up its three functions, and the tests call these while cehost functions set
 * the scripted behaviour and report the open connections and status polls. The script and the
 * installed switch live outside the tests, so each is set before the calls it should affect.
 */
#include "host/inet/ConnectionManagerScript.h"

#include <windows.h>
#include <connmgr.h>
#include <wininet.h>

#include <gtest/gtest.h>

namespace {

struct Bound {
    HMODULE module { nullptr };
    CONNMGRESTABLISHCONNECTION establish { nullptr };
    CONNMGRCONNECTIONSTATUS status { nullptr };
    CONNMGRRELEASECONNECTION release { nullptr };
};

// If the library is missing, all pointers stay null, which callers check first. On success the
// caller has to free the module.
Bound bind()
{
    // As a program using the HTTP client finds it.
    InternetCloseHandle(InternetOpenW(L"a", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
    Bound b;
    b.module = LoadLibraryW(L"CellCore.dll");
    if (!b.module)
        return b;
    b.establish = reinterpret_cast<CONNMGRESTABLISHCONNECTION>(reinterpret_cast<void*>(GetProcAddressW(b.module, L"ConnMgrEstablishConnection")));
    b.status = reinterpret_cast<CONNMGRCONNECTIONSTATUS>(reinterpret_cast<void*>(GetProcAddressW(b.module, L"ConnMgrConnectionStatus")));
    b.release = reinterpret_cast<CONNMGRRELEASECONNECTION>(reinterpret_cast<void*>(GetProcAddressW(b.module, L"ConnMgrReleaseConnection")));
    return b;
}

CONNMGR_CONNECTIONINFO internet_request()
{
    CONNMGR_CONNECTIONINFO info {};
    info.cbSize = sizeof(info);
    // dwParams names the optional fields that are filled in, here the destination network.
    info.dwParams = CONNMGR_PARAM_GUIDDESTNET;
    info.dwFlags = 15;
    info.dwPriority = CONNMGR_PRIORITY_USERINTERACTIVE;
    info.guidDestNet = IID_DestNetInternet;
    return info;
}

TEST(ConnectionManager, ConnectedByDefault)
{
    Bound b = bind();
    ASSERT_NE(b.module, nullptr);
    ASSERT_TRUE(b.establish && b.status && b.release);
    CONNMGR_CONNECTIONINFO info = internet_request();
    HANDLE connection = nullptr;
    ASSERT_GE(b.establish(&info, &connection), 0);
    EXPECT_EQ(cehost::open_connections(), 1);
    DWORD status = 0;
    ASSERT_GE(b.status(connection, &status), 0);
    EXPECT_EQ(status, DWORD(CONNMGR_STATUS_CONNECTED));
    EXPECT_GE(b.release(connection, 10), 0);
    EXPECT_EQ(cehost::open_connections(), 0);
    // A released handle is dead: a second release and a status query must both fail.
    EXPECT_LT(b.release(connection, 10), 0) << "released twice";
    EXPECT_LT(b.status(connection, &status), 0);
    FreeLibrary(b.module);
}

TEST(ConnectionManager, ScriptedStatusesAndFailures)
{
    Bound b = bind();
    ASSERT_TRUE(b.establish && b.status);
    cehost::ConnectionManagerScript script;
    script.statuses = { CONNMGR_STATUS_WAITINGCONNECTION, CONNMGR_STATUS_WAITINGCONNECTION, CONNMGR_STATUS_CONNECTED };
    cehost::set_connection_manager_script(script);
    CONNMGR_CONNECTIONINFO info = internet_request();
    HANDLE connection = nullptr;
    ASSERT_GE(b.establish(&info, &connection), 0);
    std::vector<DWORD> seen;
    // Five polls over three scripted statuses show that the last one repeats: waiting (0x40)
    // twice, then connected (0x10) for the rest.
    for (int i = 0; i < 5; ++i) {
        DWORD status = 0;
        b.status(connection, &status);
        seen.push_back(status);
    }
    EXPECT_EQ(seen, (std::vector<DWORD> { 0x40, 0x40, 0x10, 0x10, 0x10 }));
    EXPECT_EQ(cehost::connection_status_polls(), 5);
    b.release(connection, 0);

    script.establish_result = E_FAIL;
    cehost::set_connection_manager_script(script);
    // The handle starts non-null, so the check below proves that a failed request clears it.
    connection = reinterpret_cast<HANDLE>(1);
    EXPECT_LT(b.establish(&info, &connection), 0);
    EXPECT_EQ(connection, nullptr);
    FreeLibrary(b.module);
}

TEST(ConnectionManager, ADeviceWithoutItHasNoCellcore)
{
    // This test does not switch the library back on, so it comes after the tests that load it.
    cehost::set_connection_manager_installed(false);
    HINTERNET session = InternetOpenW(L"a", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    ASSERT_NE(session, nullptr) << "the HTTP client works without it";
    EXPECT_FALSE(cehost::install_connection_manager());
    EXPECT_EQ(LoadLibraryW(L"cellcore.dll"), nullptr);
    InternetCloseHandle(session);
}

}
