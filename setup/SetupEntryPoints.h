#pragma once
// The entry points that the device's installer calls in a setup library, with the installer's
// own signatures. Every result here is the installer's code to go on.
#include <windows.h>

#define SETUP_EXPORT extern "C" __attribute__((visibility("default")))

enum InstallInitResult { codeINSTALL_INIT_CONTINUE = 0 };
enum InstallExitResult { codeINSTALL_EXIT_DONE = 0 };
enum UninstallInitResult { codeUNINSTALL_INIT_CONTINUE = 0 };
enum UninstallExitResult { codeUNINSTALL_EXIT_DONE = 0 };

SETUP_EXPORT InstallInitResult Install_Init(HWND parent, BOOL first_call, BOOL previously_installed,
                                            LPCWSTR install_folder);
SETUP_EXPORT InstallExitResult Install_Exit(HWND parent, LPCWSTR install_folder, WORD failed_folders,
                                            WORD failed_files, WORD failed_registry_keys,
                                            WORD failed_registry_values, WORD failed_shortcuts);
SETUP_EXPORT UninstallInitResult Uninstall_Init(HWND parent, LPCWSTR install_folder);
SETUP_EXPORT UninstallExitResult Uninstall_Exit(HWND parent);
SETUP_EXPORT BOOL DllMain(HANDLE module, DWORD reason, LPVOID reserved);
