#pragma once
// Local memory blocks: the handle is the data pointer, as on the device, and the block's size is kept
// in a header in front of it.
#include <windows.h>

namespace cehost {

// Whether `handle` is a block that LocalAlloc made and LocalFree has not freed.
bool is_local_block(HLOCAL handle);

}
