#pragma once
// SDL, loaded at the first call by the SDL display and the SDL sound output only (LazyLibrary).
#include "host/kernel/LazyLibrary.h"

namespace cehost::user {

LazyLibrary& sdl_library();

}
