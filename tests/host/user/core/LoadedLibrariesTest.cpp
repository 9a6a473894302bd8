// The host loads a system library only when a program first needs it: windows and text without
// a display load the fonts' library and no SDL; sound on the null sink loads no SDL; nothing here
// loads libcurl or, with the test fonts, fontconfig.
#include "Recorder.h"

#include "host/testing/LoadedLibraries.h"

#include <gtest/gtest.h>

#include <mmsystem.h>

#include <string>

namespace {

using namespace user_test;

TEST(LoadedLibraries, EachIsLoadedByTheFirstCallThatNeedsIt)
{
    const char* never[] = { "libSDL2", "libcurl", "libfontconfig" };
    for (const char* name : never)
        EXPECT_FALSE(cehost::testing::is_library_loaded(name)) << name << " at the start";
    EXPECT_FALSE(cehost::testing::is_library_loaded("libfreetype")) << "at the start";

    HWND hwnd = make_window();
    pump();
    WAVEFORMATEX format {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.wBitsPerSample = 16;
    format.nSamplesPerSec = 44100;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = 44100 * 4;
    HWAVEOUT device = nullptr;
    ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    EXPECT_FALSE(cehost::testing::is_library_loaded("libfreetype")) << "before any text";

    HDC dc = GetDC(hwnd);
    RECT box { 0, 0, 200, 40 };
    EXPECT_GT(DrawTextW(dc, L"Text", -1, &box, DT_LEFT | DT_SINGLELINE), 0);
    ReleaseDC(hwnd, dc);
    EXPECT_TRUE(cehost::testing::is_library_loaded("libfreetype")) << "text is drawn with FreeType";
    for (const char* name : never)
        EXPECT_FALSE(cehost::testing::is_library_loaded(name)) << name << " after a window, text and sound";
    waveOutClose(device);
}

}
