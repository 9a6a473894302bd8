#include "E2eSupport.h"

#include "MainTestSupport.h"
#include "PlayerTestSupport.h"

#include "player/Document.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>

void set_play_order(bool random, bool repeat)
{
    run_player(L"", {
        [&] {
            const Playlist& playlist = Document::instance->playlist;
            if (playlist.random != random)
                choose_from_menu(L"Shuffle");
            if (playlist.repeat != repeat)
                choose_from_menu(L"Repeat");
            EXPECT_EQ(playlist.random, random);
            EXPECT_EQ(playlist.repeat, repeat);
            exit_player();
        },
    });
}

void fast_sound() { setenv("CEHOST_AUDIO_SPEED", "16", 1); }

void set_phone_call(bool active)
{
    HKEY key {};
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"System\\State\\Phone", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                  &disposition),
        ERROR_SUCCESS);
    const DWORD count = active ? 1 : 0;
    RegSetValueExW(key, L"Active Call Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof(count));
    RegCloseKey(key);
}

std::vector<Segment> segments(const std::vector<int16_t>& samples)
{
    std::vector<Segment> found;
    int last = -2;
    for (int16_t sample : samples) {
        const int frame = ramp_frame(sample);
        if (!found.empty() && frame == ((last + 1) & 0x7FFF))
            ++found.back().length;
        else
            found.push_back({ frame, 1 });
        last = frame;
    }
    return found;
}
