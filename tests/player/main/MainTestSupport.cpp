/*
 * Runs the whole player inside the test process and acts on it from steps. run_player hands the
 * steps to the screen driver and then calls WinMain, so the form lookups and menu choices need to
 * be called from a step, while the main form is the current modal form. A menu choice is set
 * before the menu is opened, and the popup shown can be read back afterwards. enable_log has to
 * come before the run whose text read_log returns.
 */
#include "MainTestSupport.h"

#include "PlayerTestSupport.h"

#include "base/Paths.h"
#include "base/Registry.h"
#include "gui/controls/ControlFrame.h"
#include "gui/forms/Form.h"
#include "gui/skin/Properties.h"
#include "host/testing/DeviceFolders.h"
#include "host/testing/ScreenDriver.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace driver = cehost::testing;

void install_program_folder()
{
    const std::filesystem::path target = driver::host_path(expand_path(L"%app_path%"));
    std::filesystem::create_directories(target);
    // A skin that an earlier test changed or removed is put back here, while files that exist only
    // in the target stay.
    std::filesystem::copy(MELORAN_PROGRAM_DATA, target,
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(std::filesystem::exists(target / "skins" / "default" / "default.skin"));
}

int run_player(const std::wstring& command_line, std::vector<std::function<void()>> steps)
{
    // The steps must be handed over first, because WinMain returns only when the player has ended.
    driver::run_when_idle(std::move(steps));
    std::wstring text = command_line;
    const int result = WinMain(GetModuleHandleW(nullptr), nullptr, text.data(), SW_SHOW);
    EXPECT_FALSE(driver::idle_budget_exhausted());
    driver::stop_idle_steps();
    return result;
}

FormMain& main_form()
{
    auto* form = dynamic_cast<FormMain*>(current_modal_form());
    if (!form)
        ADD_FAILURE() << "the main form does not run";
    return *form;
}

ControlFrame& main_frame(const std::wstring& id)
{
    auto* frame = dynamic_cast<ControlFrame*>(main_form().find_control(id));
    if (!frame)
        ADD_FAILURE() << "no frame " << std::string(id.begin(), id.end());
    return *frame;
}

void choose_from_menu(const std::wstring& text)
{
    // Set before the menu opens, so that the choice is waiting when the popup appears.
    driver::choose_popup_item(text);
    if (MAIN_TEST_SMARTPHONE || MAIN_TEST_OS_MAJOR >= 5) {
        driver::press_soft_key(1);
    } else {
        const auto buttons = driver::menu_bar_buttons(main_form().get_window());
        int index = 0;
        const std::wstring menu_text = main_form().get_properties()->translate(L"Menu", L":)");
        // Without a match the index ends at the size of the bar, which the check below turns into
        // a failure before any button is pressed.
        while (index < int(buttons.size()) && buttons[size_t(index)].text != menu_text)
            ++index;
        ASSERT_LT(index, int(buttons.size())) << "no Menu button on the bar";
        driver::press_menu_button(index);
    }
    driver::run_until_idle();
}

namespace {

void describe(const std::vector<driver::MenuItemShown>& items, const std::wstring& indent, std::vector<std::wstring>& out)
{
    for (const driver::MenuItemShown& item : items) {
        if (item.separator) {
            out.push_back(indent + L"-");
            continue;
        }
        out.push_back(indent + (item.checked ? L"[x] " : L"") + item.text);
        // Each level adds two blanks, so a checked item one level down reads "  [x] Name".
        describe(item.submenu, indent + L"  ", out);
    }
}

}

std::vector<std::wstring> last_menu_shown()
{
    const auto shown = driver::popups();
    std::vector<std::wstring> out;
    if (!shown.empty())
        describe(shown.back().menu, L"", out);
    return out;
}

bool run_until(const std::function<bool()>& condition)
{
    return wait_until([&] {
        driver::run_until_idle();
        return condition();
    });
}

void exit_player() { choose_from_menu(L"Exit"); }

void enable_log()
{
    std::filesystem::create_directories(driver::device_root() + "/Temp");
    HKEY key {};
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Zarn", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    const DWORD on = 1;
    RegSetValueExW(key, L"Log", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof(on));
    RegCloseKey(key);
}

std::string read_log()
{
    std::ifstream in(driver::host_path(L"/Temp/" + expand_path(L"%app_name%.txt")), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // UTF-16LE after its mark; the tests look for ASCII text only.
    std::string text;
    // Starts behind the two bytes of the mark. The bytes 50 00 give "P", and a unit whose high
    // byte is not zero gives "?". A missing or empty file gives an empty text.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(bytes[i + 1] == 0 ? bytes[i] : '?');
    return text;
}
