// The audio types taken through the player's Menu and given back, by the Menu again or by the
// setup library when the player is removed, which runs in a process of its own and sees the
// registry the player left in the device's store.
#include "MainTestSupport.h"

#include "base/FileAssociation.h"
#include "base/Paths.h"
#include "base/Registry.h"
#include "host/testing/ChildProcess.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>

namespace {

namespace driver = cehost::testing;

// The removal's entry points as the installer calls them, by name, with its own signatures; 0 is
// its code to go on.
using UninstallInit = int(HWND parent, LPCWSTR install_folder);
using UninstallExit = int(HWND parent);

const wchar_t* const audio_types[] = { L"mp3", L"wav", L"ogg", L"mpc" };
const std::wstring menu_entry = L"Open audio files with Meloran";

std::wstring other_player(const std::wstring& ext) { return L"\\Windows\\wmplayer.exe \"%1\" /" + ext; }

void give_types_to_another_player()
{
    for (const wchar_t* ext : audio_types) {
        const std::wstring type = std::wstring(ext) + L"file";
        registry_write_string(L"HKEY_CLASSES_ROOT\\." + std::wstring(ext), L"", type);
        registry_write_string(L"HKEY_CLASSES_ROOT\\" + type + L"\\Shell\\Open\\Command", L"", other_player(ext));
    }
}

std::wstring handler_of(const std::wstring& ext)
{
    std::wstring command;
    query_file_association(ext, command, nullptr, nullptr);
    return command;
}

// The Association entry as the Menu showed it last, "" when it was not there.
std::wstring association_entry_shown()
{
    const auto menu = last_menu_shown();
    const auto entry = std::find_if(menu.begin(), menu.end(),
        [](const std::wstring& text) { return text.size() >= menu_entry.size() && text.ends_with(menu_entry); });
    return entry == menu.end() ? L"" : *entry;
}

enum class GiveBack { menu, removal };

class Associations : public testing::TestWithParam<GiveBack> {};

TEST_P(Associations, TakenThroughTheMenuAreGivenBackWhole)
{
    install_program_folder();
    give_types_to_another_player();
    std::wstring before, after;
    run_player(L"", {
        [&] {
            choose_from_menu(menu_entry);
            before = association_entry_shown();
            choose_from_menu(L"Exit");
            after = association_entry_shown();
        },
    });
    EXPECT_EQ(before, menu_entry);
    EXPECT_EQ(after, L"[x] " + menu_entry);
    for (const wchar_t* ext : audio_types)
        EXPECT_NE(handler_of(ext).find(expand_path(L"%app_full_name%")), std::wstring::npos) << "not taken: " << ext;

    if (GetParam() == GiveBack::removal) {
        ASSERT_EQ(driver::run_test_in_new_process("AssociationsChild.RemovesThePlayer"), 0);
    } else {
        run_player(L"", {
            [&] {
                choose_from_menu(menu_entry);
                choose_from_menu(L"Exit");
            },
        });
    }
    for (const wchar_t* ext : audio_types) {
        EXPECT_EQ(handler_of(ext), other_player(ext));
        std::wstring backup;
        EXPECT_FALSE(registry_read_string(std::wstring(L"HKEY_CLASSES_ROOT\\") + ext + L"file\\Previous\\Shell\\Open\\Command",
                                          L"", backup))
            << "a backup is left: " << ext;
    }
    // And the player sees them as another's again.
    run_player(L"", { [] { choose_from_menu(L"Exit"); } });
    EXPECT_EQ(association_entry_shown(), menu_entry);
}

INSTANTIATE_TEST_SUITE_P(By, Associations, testing::Values(GiveBack::menu, GiveBack::removal),
    [](const testing::TestParamInfo<GiveBack>& info) { return info.param == GiveBack::menu ? "TheMenu" : "Removal"; });

// The device's installer removing the player: it loads the setup library and calls its removal
// entry points in order.
TEST(AssociationsChild, RemovesThePlayer)
{
    if (!driver::is_test_child_process())
        GTEST_SKIP();
    void* library = dlopen(SETUP_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(library, nullptr) << dlerror();
    auto* uninstall_init = reinterpret_cast<UninstallInit*>(dlsym(library, "Uninstall_Init"));
    auto* uninstall_exit = reinterpret_cast<UninstallExit*>(dlsym(library, "Uninstall_Exit"));
    ASSERT_TRUE(uninstall_init && uninstall_exit);
    EXPECT_EQ(uninstall_init(nullptr, L"\\Program Files\\Meloran"), 0);
    EXPECT_EQ(uninstall_exit(nullptr), 0);
    dlclose(library);
}

}
