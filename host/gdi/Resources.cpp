/*
 * Keeps bitmaps and icons under numeric ids in one process-wide table and serves them, with a
 * fixed set of system cursors, through the Win32 load calls. The add functions fill the table.
 * LoadBitmapW copies the stored pixels into a new GDI object, while icon and cursor handles are
 * plain pointers into the table or the cursor array. The table, the array and the current cursor
 * are shared state, reached with gdi_lock held.
 */
#include "host/gdi/Resources.h"

#include "host/gdi/Bitmap.h"

#include <iterator>
#include <map>
#include <utility>

using namespace cehost;

namespace {

constexpr DWORD resource_not_found = 1814;

struct BitmapResource {
    int width;
    int height;
    std::vector<uint32_t> pixels;
};

struct Icon {
    UINT id;
};

struct ResourceTable {
    std::map<UINT, BitmapResource> bitmaps;
    // LoadIconW hands out addresses of these elements as handles. Elements of a std::map stay put
    // when others are added; a container that moves them would leave old handles dangling.
    std::map<UINT, Icon> icons;
    std::map<UINT, Icon> system_icons;
};

ResourceTable& resources()
{
    static ResourceTable& table = *new ResourceTable;
    return table;
}

// System cursors are shared objects that live for the whole process.
struct Cursor {
    UINT id;
};

constexpr UINT cursor_ids[] = { 32512, 32513, 32514, 32515, 32516, 32642, 32643, 32644, 32645, 32646, 32648, 32649, 32650, 32651 };

// A handle is the address of a slot here, so one id gives the same handle each time. Slots get
// their id on first lookup.
Cursor cursors[std::size(cursor_ids)] = {};

Cursor* system_cursor(UINT id)
{
    for (size_t i = 0; i < std::size(cursor_ids); ++i) {
        if (cursor_ids[i] == id) {
            cursors[i].id = id;
            return &cursors[i];
        }
    }
    return nullptr;
}

HCURSOR& current_cursor()
{
    static HCURSOR cursor = reinterpret_cast<HCURSOR>(system_cursor(32512));
    return cursor;
}

bool resource_id(LPCWSTR name, UINT& id)
{
    // An integer name is a pointer whose value fits in 16 bits. String names fail, and so does id
    // 0, which is a null pointer.
    if (!name || !IS_INTRESOURCE(name))
        return false;
    id = UINT(reinterpret_cast<ULONG_PTR>(name));
    return true;
}

}

namespace cehost {

void add_bitmap_resource(UINT id, int width, int height, std::vector<uint32_t> pixels)
{
    std::lock_guard lock(gdi_lock());
    // LoadBitmapW indexes the pixels by width and height without a check of its own, so a mismatch
    // is dropped here: 2 x 3 needs exactly 6 colours.
    if (width > 0 && height > 0 && pixels.size() == size_t(width) * height)
        resources().bitmaps[id] = BitmapResource { width, height, std::move(pixels) };
}

void add_icon_resource(UINT id)
{
    std::lock_guard lock(gdi_lock());
    resources().icons[id] = Icon { id };
}

UINT current_cursor_id()
{
    std::lock_guard lock(gdi_lock());
    HCURSOR cursor = current_cursor();
    return cursor ? reinterpret_cast<Cursor*>(cursor)->id : 0;
}

}

HBITMAP LoadBitmapW(HINSTANCE, LPCWSTR lpBitmapName)
{
    std::lock_guard lock(gdi_lock());
    UINT id = 0;
    auto& bitmaps = resources().bitmaps;
    auto it = resource_id(lpBitmapName, id) ? bitmaps.find(id) : bitmaps.end();
    if (it == bitmaps.end()) {
        SetLastError(resource_not_found);
        return nullptr;
    }
    auto bitmap = Bitmap::create(it->second.width, it->second.height, 32, true);
    if (!bitmap) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    PixelBuffer out = bitmap->pixels();
    for (int y = 0; y < bitmap->height; ++y)
        for (int x = 0; x < bitmap->width; ++x)
            out.put(x, y, it->second.pixels[size_t(y) * bitmap->width + x]);
    return static_cast<HBITMAP>(add_gdi_object(std::move(bitmap)));
}

HCURSOR LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName)
{
    std::lock_guard lock(gdi_lock());
    UINT id = 0;
    Cursor* cursor = !hInstance && resource_id(lpCursorName, id) ? system_cursor(id) : nullptr;
    if (!cursor)
        SetLastError(resource_not_found);
    return reinterpret_cast<HCURSOR>(cursor);
}

HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName)
{
    std::lock_guard lock(gdi_lock());
    UINT id = 0;
    if (!resource_id(lpIconName, id)) {
        SetLastError(resource_not_found);
        return nullptr;
    }
    auto& table = hInstance ? resources().icons : resources().system_icons;
    // Without a module handle only this id exists. Asking again rewrites the same element, so the
    // handle repeats.
    if (!hInstance && id == 32512)
        table[id] = Icon { id };
    auto it = table.find(id);
    if (it == table.end()) {
        SetLastError(resource_not_found);
        return nullptr;
    }
    return reinterpret_cast<HICON>(&it->second);
}

BOOL DestroyIcon(HICON hIcon)
{
    // Icons come from the resource table and are shared; there is nothing to free.
    return hIcon != nullptr;
}

HCURSOR SetCursor(HCURSOR hCursor)
{
    std::lock_guard lock(gdi_lock());
    auto* cursor = reinterpret_cast<Cursor*>(hCursor);
    // Null passes as "no cursor". Other handles must lie in the array because current_cursor_id
    // reads through the stored pointer.
    if (cursor && (cursor < std::begin(cursors) || cursor >= std::end(cursors))) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return std::exchange(current_cursor(), hCursor);
}

HCURSOR GetCursor()
{
    std::lock_guard lock(gdi_lock());
    return current_cursor();
}
