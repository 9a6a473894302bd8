#pragma once
// The program's built-in bitmap and icon resources, found by id whatever module handle asks, and
// the system cursors. The table starts empty: a resource nobody added is missing, and loading it
// fails as on a device whose program lacks it.
#include <windows.h>

#include <cstdint>
#include <vector>

namespace cehost {

// `pixels` holds width x height colours 0x00RRGGBB, top row first.
void add_bitmap_resource(UINT id, int width, int height, std::vector<uint32_t> pixels);
void add_icon_resource(UINT id);

// The id of the cursor SetCursor last set (IDC_ARROW's 32512 at start), 0 for none.
UINT current_cursor_id();

}
