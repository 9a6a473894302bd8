// The SDL functions the host calls, each forwarding to the library loaded at the first call. A new
// call into SDL needs its line here.
#include "host/user/SdlLibrary.h"

#include <SDL.h>

namespace cehost::user {

// The function-local static is built once, even when several threads make the first SDL call
// together, and every wrapper below then shares the one library object.
LazyLibrary& sdl_library()
{
    static LazyLibrary library(CEHOST_SDL_LIBRARY);
    return library;
}

}

using cehost::user::sdl_library;

// Written out by hand because its fallback is not a constant: without the SDL function it hands
// back the loader's own error text, so a caller that reports SDL_GetError after a failed call
// still gets a reason.
extern "C" const char* SDL_GetError(void)
{
    using Function = const char* (*)();
    // The lookup runs once and its result is kept, a null one included, so a function that was not
    // found is not searched for again.
    static const auto function = reinterpret_cast<Function>(sdl_library().find("SDL_GetError"));
    return function ? function() : sdl_library().error().c_str();
}

// The second argument of each row is the value by which SDL itself reports failure or nothing to
// do, so callers need no extra check: -1 for status results, nullptr for objects, 0 for
// SDL_PollEvent, which ends an event loop, and 0 for SDL_OpenAudioDevice, which is no valid
// device. It is empty for void functions. The parameter list and the argument list after it must
// name the same parameters in the same order.
CEHOST_LAZY(sdl_library, -1, int, SDL_InitSubSystem, (Uint32 flags), (flags))
CEHOST_LAZY(sdl_library, , void, SDL_QuitSubSystem, (Uint32 flags), (flags))
CEHOST_LAZY(sdl_library, nullptr, const char*, SDL_GetCurrentVideoDriver, (void), ())
CEHOST_LAZY(sdl_library, -1, int, SDL_GetDisplayUsableBounds, (int index, SDL_Rect* rect), (index, rect))
CEHOST_LAZY(sdl_library, nullptr, SDL_Window*, SDL_CreateWindow,
            (const char* title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags))
CEHOST_LAZY(sdl_library, , void, SDL_DestroyWindow, (SDL_Window* window), (window))
CEHOST_LAZY(sdl_library, , void, SDL_SetWindowSize, (SDL_Window* window, int w, int h), (window, w, h))
CEHOST_LAZY(sdl_library, nullptr, SDL_Renderer*, SDL_CreateRenderer, (SDL_Window* window, int index, Uint32 flags),
            (window, index, flags))
CEHOST_LAZY(sdl_library, -1, int, SDL_GetRendererOutputSize, (SDL_Renderer* renderer, int* w, int* h),
            (renderer, w, h))
CEHOST_LAZY(sdl_library, nullptr, SDL_Texture*, SDL_CreateTexture,
            (SDL_Renderer* renderer, Uint32 format, int access, int w, int h), (renderer, format, access, w, h))
CEHOST_LAZY(sdl_library, , void, SDL_DestroyTexture, (SDL_Texture* texture), (texture))
CEHOST_LAZY(sdl_library, -1, int, SDL_UpdateTexture,
            (SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch), (texture, rect, pixels, pitch))
CEHOST_LAZY(sdl_library, -1, int, SDL_RenderClear, (SDL_Renderer* renderer), (renderer))
CEHOST_LAZY(sdl_library, -1, int, SDL_RenderCopy,
            (SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect* target),
            (renderer, texture, source, target))
CEHOST_LAZY(sdl_library, , void, SDL_RenderPresent, (SDL_Renderer* renderer), (renderer))
CEHOST_LAZY(sdl_library, -1, int, SDL_RenderReadPixels,
            (SDL_Renderer* renderer, const SDL_Rect* rect, Uint32 format, void* pixels, int pitch),
            (renderer, rect, format, pixels, pitch))
CEHOST_LAZY(sdl_library, , void, SDL_StartTextInput, (void), ())
CEHOST_LAZY(sdl_library, 0, int, SDL_PollEvent, (SDL_Event* event), (event))
CEHOST_LAZY(sdl_library, 0, SDL_AudioDeviceID, SDL_OpenAudioDevice,
            (const char* device, int capture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained, int changes),
            (device, capture, desired, obtained, changes))
CEHOST_LAZY(sdl_library, , void, SDL_PauseAudioDevice, (SDL_AudioDeviceID device, int pause), (device, pause))
CEHOST_LAZY(sdl_library, , void, SDL_CloseAudioDevice, (SDL_AudioDeviceID device), (device))
CEHOST_LAZY(sdl_library, SDL_AUDIO_STOPPED, SDL_AudioStatus, SDL_GetAudioDeviceStatus, (SDL_AudioDeviceID device),
            (device))
