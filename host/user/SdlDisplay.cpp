/*
 * Shows the composed device screen in an SDL window and passes the window's mouse, key and text
 * events to the program as stylus and keyboard input. The first call of usable opens the window,
 * and the outcome stands for the rest of the run. pump drains the waiting events and presents the
 * screen when it changed; the first thread to pump with a window open becomes the owner, and pump
 * does nothing on others. The zoom is fixed at opening: the picture is enlarged by it and mouse
 * positions are divided by it.
 */
#include "host/user/SdlDisplay.h"

#include "host/gdi/DisplayPower.h"
#include "host/kernel/Settings.h"
#include "host/user/CurrentThread.h"
#include "host/user/HostTime.h"
#include "host/user/Input.h"
#include "host/user/ProgramClose.h"
#include "host/user/Screen.h"
#include "host/user/Text.h"
#include "host/user/WindowManager.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace cehost::user {

namespace {

// Zero means the key has no counterpart here, and pump drops it. Letters give the code of their
// capital, which is their virtual key: SDLK_c is 2 past SDLK_a and gives 'C'. The left and right
// Shift, Ctrl and Alt each become the one common key.
WPARAM virtual_key(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return WPARAM('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return WPARAM('0' + (key - SDLK_0));
    switch (key) {
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_MENU:
    case SDLK_APPLICATION: return VK_APPS;
    case SDLK_F1: return VK_F1;
    case SDLK_F2: return VK_F2;
    case SDLK_F3: return VK_F3;
    case SDLK_F4: return VK_F4;
    default: return 0;
    }
}

// Letters, digits and the space come from the key itself through TranslateMessage.
constexpr int largest_zoom = 8;

// The largest zoom at which the screen fits the desktop's usable area (the display less its
// taskbars and docks) of the display the window opens on; at least 1.
int fitting_zoom(SIZE screen)
{
    SDL_Rect usable {};
    // An empty screen size would divide by zero below.
    if (screen.cx <= 0 || screen.cy <= 0 || SDL_GetDisplayUsableBounds(0, &usable) != 0)
        return 1;
    // A 240 x 320 screen on a usable area of 1920 x 1040 gives the smaller of 8 and 3, so 3. A
    // screen larger than the area gives 0, which the clamp raises to 1.
    return std::clamp(std::min(usable.w / int(screen.cx), usable.h / int(screen.cy)), 1, largest_zoom);
}

// CEHOST_ZOOM when it is a whole number from 1 to 8, else the zoom that fits, said on standard
// error when the setting was something else.
int window_zoom(SIZE screen)
{
    const int fits = fitting_zoom(screen);
    const std::string text = host_setting("ZOOM");
    if (text.empty())
        return fits;
    int zoom = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, zoom);
    // The whole text must be used up: "2x" parses as 2 but stops before the end, so it is refused,
    // as are "0" and "9" for their range.
    if (error == std::errc() && stop == end && zoom >= 1 && zoom <= largest_zoom)
        return zoom;
    std::fprintf(stderr, "cehost: CEHOST_ZOOM=%s is not a zoom from 1 to %d; the window takes %d, the largest that fits the desktop\n",
                 text.c_str(), largest_zoom, fits);
    return fits;
}

// Without a display SDL falls back to drivers that show nothing; only one asked for by name
// (SDL_VIDEODRIVER) is taken then.
bool shows_a_window()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver)
        return false;
    const std::string name = driver;
    return (name != "offscreen" && name != "dummy") || std::getenv("SDL_VIDEODRIVER");
}

// True for characters that the key events already bring. SDL reports such a press both as a key
// and as text, and pump drops the text, or the letter would be typed twice; an "é" is not among
// them and passes.
bool made_by_key(const std::wstring& text)
{
    return text.size() == 1 && ((text[0] >= L'a' && text[0] <= L'z') || (text[0] >= L'A' && text[0] <= L'Z') ||
                                (text[0] >= L'0' && text[0] <= L'9') || text[0] == L' ');
}

}

SdlDisplay& SdlDisplay::instance()
{
    static auto* display = new SdlDisplay;
    return *display;
}

bool SdlDisplay::usable()
{
    // Asked by any thread: a message box or a menu asks it too.
    std::call_once(tried, [this] { opened = open(); });
    // Threads that ask while the window is being opened wait in call_once, so the answer is
    // settled here. A failed opening is not tried again.
    return opened;
}

// Each failure takes back what was set up before it, so the members are set only when both window
// and renderer exist.
bool SdlDisplay::open()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "cehost: no display to open the window on (%s); the screen is not shown\n", SDL_GetError());
        return false;
    }
    if (!shows_a_window()) {
        // Said before the subsystem is shut down, since SDL has no current driver to name
        // afterwards.
        std::fprintf(stderr, "cehost: no display to open the window on (SDL found only its \"%s\" driver); the screen is not shown\n",
                     SDL_GetCurrentVideoDriver());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SIZE screen = screen_size();
    zoom = window_zoom(screen);
    auto* w = SDL_CreateWindow("Meloran", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screen.cx * zoom,
                               screen.cy * zoom, 0);
    auto* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!r) {
        std::fprintf(stderr, "cehost: the window cannot be opened (%s); the screen is not shown\n", SDL_GetError());
        if (w)
            SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    window = w;
    renderer = r;
    // pump relies on text events for characters other than plain letters, digits and the space.
    SDL_StartTextInput();
    return true;
}

// Composing also clears the screen's changed mark, so pump does not present again until something
// new happens.
void SdlDisplay::present()
{
    const auto& pixels = Screen::instance().compose();
    int w = Screen::instance().width(), h = Screen::instance().height();
    auto* r = static_cast<SDL_Renderer*>(renderer);
    // A texture keeps the size it was made with, so the first call and each change of the screen's
    // size need a new one. The window follows at the same zoom.
    if (!texture || w != texture_width || h != texture_height) {
        if (texture)
            SDL_DestroyTexture(static_cast<SDL_Texture*>(texture));
        texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
        texture_width = w;
        texture_height = h;
        SDL_SetWindowSize(static_cast<SDL_Window*>(window), w * zoom, h * zoom);
    }
    if (!texture)
        return;
    // The pitch is in bytes, 4 a pixel; the composed 0x00RRGGBB pixels already have the texture's
    // layout.
    SDL_UpdateTexture(static_cast<SDL_Texture*>(texture), nullptr, pixels.data(), w * 4);
    SDL_RenderClear(r);
    // Without source and target rectangles the whole texture is stretched over the whole window,
    // which is what applies the zoom.
    SDL_RenderCopy(r, static_cast<SDL_Texture*>(texture), nullptr, nullptr);
    SDL_RenderPresent(r);
}

void SdlDisplay::pump()
{
    if (!usable())
        return;
    DWORD self = current_thread_id();
    if (!owner_thread)
        owner_thread = self;
    if (owner_thread != self)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        DWORD now = tick_now();
        switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT)
                break;
            // Remembered so that motion is passed on only while the button is held, like a stylus
            // touching the screen.
            stylus_down = event.type == SDL_MOUSEBUTTONDOWN;
            // Window pixels become device pixels, rounded down: at zoom 3, x 100 becomes 33.
            inject_pointer(stylus_down ? WM_LBUTTONDOWN : WM_LBUTTONUP,
                           POINT { event.button.x / zoom, event.button.y / zoom }, now);
            break;
        case SDL_MOUSEMOTION:
            if (stylus_down)
                inject_pointer(WM_MOUSEMOVE, POINT { event.motion.x / zoom, event.motion.y / zoom }, now);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (WPARAM vk = virtual_key(event.key.keysym.sym))
                inject_key(vk, event.type == SDL_KEYDOWN, now);
            break;
        case SDL_TEXTINPUT: {
            std::wstring text = from_utf8(event.text.text);
            if (made_by_key(text))
                break;
            // A single unit goes in as a character; longer text, such as a word committed by an
            // input method, goes in as a composition.
            if (text.size() == 1)
                inject_char(text[0], now);
            else if (!text.empty())
                inject_composition(text, now);
            break;
        }
        // The first request returns after posting, so this thread can go on to handle WM_CLOSE.
        // Another click while the program is still running ends the process at once.
        case SDL_QUIT:
            // The window's close button closes the program as the device's shell would.
            request_program_close(SIGTERM);
            break;
        // The window may have been uncovered or resized, so the picture is drawn again below even
        // if the program changed nothing.
        case SDL_WINDOWEVENT:
            Screen::instance().mark_changed();
            break;
        default:
            break;
        }
    }
    // The display's power is the graphics driver's; switching it changes what the window shows.
    bool dark = !display_is_on();
    // Checked after the loop, so a burst of events costs at most one presentation. The power state
    // is compared separately, so a switch shows even when nothing marked the screen changed.
    if (Screen::instance().changed() || dark != shown_dark) {
        shown_dark = dark;
        present();
    }
}

}

namespace cehost::user {

// Reads back what the renderer drew, not the composed pixels, so the result has the output's size:
// a 240 x 320 screen at zoom 3 normally gives 720 x 960. False means there is no window or the
// reading failed.
bool SdlDisplay::read_window(std::vector<uint32_t>& pixels, int& width, int& height)
{
    if (!usable())
        return false;
    pump();
    // Presents even if pump found nothing changed, so the picture read is a fresh one.
    present();
    auto* r = static_cast<SDL_Renderer*>(renderer);
    if (SDL_GetRendererOutputSize(r, &width, &height) != 0)
        return false;
    pixels.assign(size_t(width) * height, 0);
    return SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4) == 0;
}

}
