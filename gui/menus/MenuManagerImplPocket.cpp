/*
 * Keeps one shell menu bar per manager in step with the form's menu entries. invalidate and
 * set_visible only mark the bar stale; the next update creates it if it can, deletes its buttons
 * and makes new ones. Drop-downs start out empty and are filled by on_init_menu_popup at the
 * moment they open. command_names and command_handlers are parallel tables indexed by command id,
 * so on_command resolves an id with one lookup, and both must grow and shrink together. The
 * manager owns the drop-down menus and destroys them itself, sparing one that may still be on
 * screen.
 */
#include "gui/menus/MenuManagerImplPocket.h"

#include "base/Log.h"
#include "gui/forms/Form.h"
#include "gui/menus/MenuBarButton.h"
#include "gui/menus/MenuEntry.h"
#include "gui/menus/MenuItem.h"
#include "gui/runtime/Application.h"

#include <commctrl.h>

#include <algorithm>

namespace {

constexpr int first_button_id = 100;
constexpr UINT bitmap_single = 115;
constexpr UINT bitmap_double = 125;

// The resource ids of the placeholder menu bars the program carries, one stack per mode: a menu bar
// holds one of them for its life, so at most five bars of each mode exist at once.
std::vector<UINT>& menu_bar_id_pool(bool soft_keys)
{
    // Ids are taken from the back and returned to the back, so the first plain bar gets 121, and
    // an id just returned is the next one given out.
    static std::vector<UINT> plain { 117, 118, 119, 120, 121 };
    static std::vector<UINT> with_soft_keys { 1117, 1118, 1119, 1120, 1121 };
    return soft_keys ? with_soft_keys : plain;
}

HINSTANCE module_instance()
{
    return Application::instance()->get_instance_handle();
}

// Every ampersand goes, doubled ones too: "&File" becomes "File".
std::wstring without_ampersands(std::wstring text)
{
    std::erase(text, L'&');
    return text;
}

}

MenuManagerImplPocket::MenuManagerImplPocket(bool soft_keys)
    : soft_keys(soft_keys)
{
}

MenuManagerImplPocket::~MenuManagerImplPocket()
{
    // The bar goes before the drop-downs, because its buttons still carry their handles.
    if (menu_bar_info.hwndMB)
        DestroyWindow(menu_bar_info.hwndMB);
    for (HMENU menu : drop_downs)
        DestroyMenu(menu);
    if (orphan)
        DestroyMenu(orphan);
    // The id returns to the pool of the same mode, and only after the window that used it has been
    // destroyed. Zero means none was ever taken.
    if (menu_bar_info.nToolBarId) {
        menu_bar_id_pool(soft_keys).push_back(menu_bar_info.nToolBarId);
        get_log() << L"~MenuManagerImplPocket() returning id" << unsigned(menu_bar_info.nToolBarId) << L"\n";
    }
}

void MenuManagerImplPocket::build(Form& form)
{
    // A window that is hidden or full screen gets no bar now; set_visible marks the bar stale
    // again when the form is shown, which gives update another chance to come here.
    if (menu_bar_info.hwndMB || form.is_full_screen() || !IsWindowVisible(form.get_window()))
        return;
    menu_bar_info.cbSize = sizeof(menu_bar_info);
    menu_bar_info.hwndParent = form.get_window();
    // The id is kept through failed creations, so that retries do not drain the pool.
    if (!menu_bar_info.nToolBarId) {
        std::vector<UINT>& pool = menu_bar_id_pool(soft_keys);
        if (pool.empty())
            report_fatal(L"ControlMenuMainImpl", L"Add more tolbar ids to the resource file! :)");
        menu_bar_info.nToolBarId = pool.back();
        pool.pop_back();
    }
    menu_bar_info.hInstRes = module_instance();
    get_log() << L"MenuManagerImplPocket::build() creating " << unsigned(menu_bar_info.nToolBarId) << L"\n";
    if (!SHCreateMenuBar(&menu_bar_info))
        get_log() << "ERROR: SHCreateMenuBar failed\n";
    // Soft keys carry text only: returning before load_images leaves first_image at -1, so
    // add_button gives them no image.
    if (soft_keys) {
        get_log() << L"MenuManagerImplPocket::build() creating softbuttons\n";
        set_menu_bar_button(menu_bar_info.hwndMB, 40000, TBSTATE_INDETERMINATE, L"");
        set_menu_bar_button(menu_bar_info.hwndMB, 40001, TBSTATE_INDETERMINATE, L"");
        return;
    }
    load_images();
}

void MenuManagerImplPocket::load_images()
{
    get_log() << L"MenuManagerImplPocket::build() loading bitmaps\n";
    HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    HBITMAP bitmap = nullptr;
    UINT resource = bitmap_double;
    int size = 32;
    // The double-size strip is used at exactly 192 dots per inch; any other density, or a failure
    // to load that strip, falls back to the 16-pixel one.
    if (dpi == 192)
        bitmap = LoadBitmapW(module_instance(), MAKEINTRESOURCEW(bitmap_double));
    if (!bitmap) {
        resource = bitmap_single;
        size = 16;
        bitmap = LoadBitmapW(module_instance(), MAKEINTRESOURCEW(bitmap_single));
        if (!bitmap)
            get_log() << "ERROR: LoadBitmap failed\n";
    }
    BITMAP facts {};
    if (bitmap && GetObjectW(bitmap, sizeof(facts), &facts)) {
        // The strip holds square images side by side, so its width gives their number: 320 pixels
        // at size 32 make 10 images.
        image_count = facts.bmWidth / size;
        first_image = CommandBar_AddBitmap(menu_bar_info.hwndMB, module_instance(), int(resource), image_count, size,
            size);
    } else {
        get_log() << "ERROR: Toolbar image failed to load\n";
    }
    // The bitmap was loaded only to be measured; the toolbar is given the resource id instead, so
    // this handle is released here.
    if (bitmap)
        DeleteObject(bitmap);
    reset_buttons();
    ReleaseDC(nullptr, dc);
}

void MenuManagerImplPocket::reset_buttons()
{
    if (menu_bar_info.hwndMB) {
        const auto count = SendMessageW(menu_bar_info.hwndMB, TB_BUTTONCOUNT, 0, 0);
        // Index 0 is deleted each time because the remaining buttons move down by one.
        for (LRESULT i = 0; i < count; ++i)
            SendMessageW(menu_bar_info.hwndMB, TB_DELETEBUTTON, 0, 0);
    }
    // Deleting a button leaves its drop-down alive; only one the user may still have open is kept.
    for (HMENU menu : drop_downs) {
        // The menu opened last may still be running its loop, so it is set aside instead of
        // destroyed. There is room for one such menu, hence the earlier one is destroyed first.
        if (menu != last_opened) {
            DestroyMenu(menu);
            continue;
        }
        if (orphan)
            DestroyMenu(orphan);
        orphan = menu;
    }
    drop_downs.clear();
    // The first 100 places are filled with blanks so that a table index equals a command id: the
    // next push_back lands at 100, the first button's id.
    command_names.assign(first_button_id, std::wstring());
    command_handlers.assign(first_button_id, nullptr);
    button_command_count = first_button_id;
}

void MenuManagerImplPocket::add_button(const MenuItem& item, bool popup, bool suppress_separator, int& position)
{
    const int image_id = item.wince_bug_resource_id;
    get_log() << L"wince_bug_resource_id=" << int(image_id) << L" text=" << item.text << L" id=" << item.action
              << L"\n";
    int image = I_IMAGENONE;
    // A negative id asks for no image, and first_image is -1 until a strip has been added. With
    // first_image 15 and 10 images, id 2 gives 17, while id 10 is logged and the button stays
    // without an image.
    if (image_id >= 0 && first_image != -1) {
        if (image_id < image_count) {
            image = first_image + image_id;
            get_log() << "Using bitmap with wince_bug_resource_id=" << int(image_id) << "\n";
        } else {
            get_log() << "ERROR: invalid toolbar image requested. wince_bug_resource_id=" << int(image_id) << "\n";
        }
    }
    const std::wstring label = without_ampersands(item.text);
    TBBUTTON button {};
    button.iBitmap = image;
    // The id is the table's size before the two push_backs below, which then put the action and
    // handler at that very index.
    button.idCommand = int(command_names.size());
    button.fsState = item.enabled ? TBSTATE_ENABLED : 0;
    // This points into label, which therefore has to live until the insert message has been sent.
    button.iString = label.empty() ? 0 : reinterpret_cast<INT_PTR>(label.c_str());
    command_names.push_back(item.action);
    command_handlers.push_back(item.handler);
    const BYTE autosize = label.empty() ? 0 : TBSTYLE_AUTOSIZE;
    if (popup) {
        HMENU menu = CreatePopupMenu();
        drop_downs.push_back(menu);
        // The menu is still empty here; the button carries it so that it can be opened, and
        // on_init_menu_popup fills it then.
        button.dwData = reinterpret_cast<DWORD_PTR>(menu);
        button.fsStyle = TBSTYLE_DROPDOWN | TBSTYLE_NO_DROPDOWN_ARROW | autosize;
    } else {
        button.fsStyle = label.empty() ? TBSTYLE_BUTTON : TBSTYLE_AUTOSIZE;
    }
    SendMessageW(menu_bar_info.hwndMB, TB_INSERTBUTTONW, WPARAM(position), reinterpret_cast<LPARAM>(&button));
    ++position;
    if (!item.separator_after || suppress_separator)
        return;
    // A separator takes a position but no command id. If entry 0 has one, entry 1 sits at position
    // 2 yet has id 101, so on_init_menu_popup can still get the entry's index from the id.
    TBBUTTON separator {};
    separator.iBitmap = I_IMAGENONE;
    separator.fsStyle = TBSTYLE_SEP;
    SendMessageW(menu_bar_info.hwndMB, TB_INSERTBUTTONW, WPARAM(position), reinterpret_cast<LPARAM>(&separator));
    ++position;
}

void MenuManagerImplPocket::update(Form& form)
{
    if (!dirty)
        return;
    dirty = false;
    build(form);
    if (!menu_bar_info.hwndMB)
        return;
    // A drop-down may be open while the bar is rebuilt (the message that changed the entries came
    // in its loop): its items keep their ids as long as the buttons keep theirs.
    const int old_button_count = button_command_count;
    // The ids past the buttons belong to the drop-down filled last. They must be copied before
    // reset_buttons cuts the tables back to 100 blanks.
    const CommandNames open_names(command_names.begin() + std::min<size_t>(command_names.size(), old_button_count),
        command_names.end());
    const CommandHandlers open_handlers(
        command_handlers.begin() + std::min<size_t>(command_handlers.size(), old_button_count), command_handlers.end());
    reset_buttons();
    int position = 0;
    MenuEntryList& entries = form.menu_entries;
    if (soft_keys) {
        MenuItem left(L"#FakeId#", L"");
        MenuItem right(L"#FakeId#", L"");
        entries.build_left_soft_key(left);
        entries.build_right_soft_key(right);
        // The order matters: left gets id 100 and right 101, and on_init_menu_popup tells the keys
        // apart by that.
        add_button(left, !left.children.empty(), false, position);
        add_button(right, !right.children.empty(), false, position);
    } else {
        const std::vector<MenuEntry*> current = entries.get_entries();
        // The last entry's separator is suppressed, as nothing follows it.
        for (size_t i = 0; i < current.size(); ++i)
            add_button(current[i]->describe(), current[i]->is_popup(), i + 1 == current.size(), position);
    }
    button_command_count = int(command_names.size());
    // With three buttons the count is 103, and an open drop-down of two items holds ids 103 and
    // 104. If the rebuild makes three buttons again, the saved tail returns to those same ids and
    // a choice in the open menu still finds its action. With a different count the tail is not put
    // back.
    if (button_command_count == old_button_count) {
        command_names.insert(command_names.end(), open_names.begin(), open_names.end());
        command_handlers.insert(command_handlers.end(), open_handlers.begin(), open_handlers.end());
    }
}

void MenuManagerImplPocket::on_init_menu_popup(Form& form, HMENU menu, LPARAM lparam)
{
    const int id = LOWORD(lparam);
    // Only a button's id leads to a refill; for any other value the menu is left as it is.
    if (id < first_button_id || id >= button_command_count)
        return;
    forget_drop_down(menu);
    // The items of the drop-down filled before give up their ids, so the new items start again
    // right after the buttons.
    command_names.resize(size_t(button_command_count));
    command_handlers.resize(size_t(button_command_count));
    // Removes the first item until none is left, which also destroys the submenus made at the
    // previous opening.
    while (DeleteMenu(menu, 0, MF_BYPOSITION)) { }
    MenuEntryList& entries = form.menu_entries;
    if (soft_keys) {
        MenuItem root(L"#FakeId#", L"");
        if (id == first_button_id)
            entries.build_left_soft_key(root);
        else
            entries.build_right_soft_key(root);
        append_menu_items(root.children, menu, command_names, &command_handlers);
        return;
    }
    // The list may have changed since the buttons were made: an entry that is gone opens nothing.
    const size_t index = size_t(id - first_button_id);
    if (index >= entries.get_entries().size())
        return;
    MenuItem item = entries.get_entries()[index]->describe();
    entries.fill_popup(item);
    append_menu_items(item.children, menu, command_names, &command_handlers);
}

void MenuManagerImplPocket::forget_drop_down(HMENU menu)
{
    // Only one drop-down is open at a time: a kept one is closed once another opens.
    if (orphan && orphan != menu) {
        DestroyMenu(orphan);
        orphan = nullptr;
    }
    // Remembered so that reset_buttons knows which menu it must not destroy.
    last_opened = menu;
}

void MenuManagerImplPocket::on_command(Form&, WPARAM id, LPARAM)
{
    if (id < WPARAM(first_button_id) || id >= command_names.size())
        return;
    if (ControlListener* handler = command_handlers[id]) {
        // A copy, because the handler may cause a rebuild that replaces the table while it is
        // still using the action.
        std::wstring action = command_names[id];
        handler->on_command(action);
    }
}

void MenuManagerImplPocket::on_hotkey(Form&, WPARAM, LPARAM) { }

void MenuManagerImplPocket::invalidate()
{
    // Nothing is rebuilt here, so several changes in a row cost one rebuild at the next update.
    dirty = true;
}

void MenuManagerImplPocket::set_visible(Form&, bool visible)
{
    get_log() << L"@@@4_1 " << visible << L"\n";
    if (visible) {
        dirty = true;
        get_log() << L"@@@4_2\n";
    }
    // A bar that does not exist yet is not created here; the flag set above leaves that to update.
    if (!menu_bar_info.hwndMB)
        return;
    get_log() << L"@@@4_3\n";
    get_log() << L"MenuManagerImplPocket::set_visible=" << visible << L"\n";
    ShowWindow(menu_bar_info.hwndMB, visible ? SW_SHOW : SW_HIDE);
}
