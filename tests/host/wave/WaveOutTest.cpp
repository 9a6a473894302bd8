// The waveOut contract the output worker relies on: one open notice after a successful open and
// none after a refused one, one completion per buffer in order, every buffer back on reset, one
// close notice, a position that counts played frames, freezes while paused and never passes what
// was written, and handles that are never reused.
#include "host/testing/Clock.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

// Nothing is checked here, so a test can also build formats that must be refused. The frame size
// is derived: 2 channels of 16 bits give 4 bytes, and at 8000 Hz 32000 bytes a second, while 1
// channel of 4 bits rounds down to 0.
WAVEFORMATEX pcm_format(int channels, int bits, int rate)
{
    WAVEFORMATEX format {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.wBitsPerSample = static_cast<WORD>(bits);
    format.nSamplesPerSec = static_cast<DWORD>(rate);
    format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    return format;
}

// The test thread is the callback thread; its queue exists from the first peek.
struct Notices {
    Notices()
    {
        MSG message;
        // PM_NOREMOVE leaves a message that is already waiting for next() to return.
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    }

    // The next notice within a bounded wait; message 0 when none came.
    MSG next(int timeout_ms = 5000)
    {
        MSG message {};
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        // Polls because PeekMessageW returns at once; a blocking GetMessageW would hang the test
        // when an expected notice is missing.
        while (std::chrono::steady_clock::now() < until) {
            if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                return message;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return MSG {};
    }
};

class WaveOutTest : public testing::Test {
protected:
    // The defaults for each test. One that needs another sink or speed sets it again before its
    // first waveOutOpen.
    void SetUp() override
    {
        setenv("CEHOST_AUDIO", "null", 1);
        setenv("CEHOST_AUDIO_SPEED", "20", 1);
    }

    // Takes the open notice off the queue as well, so the next call of notices.next() in a test
    // sees only what came after the open.
    HWAVEOUT open(const WAVEFORMATEX& format)
    {
        HWAVEOUT device {};
        EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &format, GetCurrentThreadId(), 0, CALLBACK_THREAD),
                  MMSYSERR_NOERROR);
        MSG opened = notices.next();
        EXPECT_EQ(opened.message, static_cast<UINT>(MM_WOM_OPEN));
        EXPECT_EQ(reinterpret_cast<HWAVEOUT>(opened.wParam), device);
        return device;
    }

    // The device works on the caller's header and bytes, so both must stay in place until the
    // buffer's MM_WOM_DONE has come or a reset has returned it. A failed ASSERT leaves only this
    // helper, not the test that called it.
    void write(HWAVEOUT device, WAVEHDR& header, std::vector<char>& bytes)
    {
        // Clears flags left from an earlier use or, for a header declared without a value,
        // whatever was in memory.
        header = {};
        header.lpData = bytes.data();
        header.dwBufferLength = static_cast<DWORD>(bytes.size());
        ASSERT_EQ(waveOutPrepareHeader(device, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(device, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }

    // Built with the fixture and so before any test body runs, which gives the thread its message
    // queue before a device can post to it.
    Notices notices;
};

TEST_F(WaveOutTest, RefusesFormatsItCannotPlayWithoutANotice)
{
    struct Case {
        const char* name;
        WAVEFORMATEX format;
    } cases[] = {
        { "24 bits", pcm_format(2, 24, 44100) },
        { "no channels", pcm_format(0, 16, 44100) },
        { "rate 4 Hz", pcm_format(1, 16, 4) },
        { "rate 10 MHz", pcm_format(1, 16, 10000000) },
        { "4 bits", pcm_format(1, 4, 8000) },
    };
    WAVEFORMATEX wrong_align = pcm_format(2, 16, 8000);
    // Two channels of 16 bits need 4 bytes a frame; all other fields stay valid, so the refusal
    // can only come from this one.
    wrong_align.nBlockAlign = 0;
    WAVEFORMATEX not_pcm = pcm_format(1, 16, 8000);
    // Only the tag differs from a format that can be played.
    not_pcm.wFormatTag = 2;
    for (const Case& c : cases) {
        HWAVEOUT device {};
        EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, &c.format, GetCurrentThreadId(), 0, CALLBACK_THREAD),
                  static_cast<MMRESULT>(WAVERR_BADFORMAT))
            << c.name;
    }
    for (const WAVEFORMATEX* format : { &wrong_align, &not_pcm }) {
        HWAVEOUT device {};
        EXPECT_EQ(waveOutOpen(&device, WAVE_MAPPER, format, GetCurrentThreadId(), 0, CALLBACK_THREAD),
                  static_cast<MMRESULT>(WAVERR_BADFORMAT));
    }
    // One wait after all the refused opens is enough: a notice from any of them would still be
    // queued here.
    EXPECT_EQ(notices.next(100).message, 0u);
}

TEST_F(WaveOutTest, CompletesEveryBufferInOrderZeroLengthOnesToo)
{
    HWAVEOUT device = open(pcm_format(1, 16, 8000));
    // Frames are 2 bytes, so these hold 800, 0, 400 and one and a half frames.
    std::vector<char> a(1600, 1), empty, b(800, 2), partial(3, 3);
    WAVEHDR headers[4];
    write(device, headers[0], a);
    write(device, headers[1], empty);
    write(device, headers[2], b);
    write(device, headers[3], partial);
    for (WAVEHDR& header : headers) {
        MSG done = notices.next();
        ASSERT_EQ(done.message, static_cast<UINT>(MM_WOM_DONE));
        EXPECT_EQ(reinterpret_cast<WAVEHDR*>(done.lParam), &header);
        // The flags must already be final when the notice arrives, as a program may unprepare or
        // reuse the header on receiving it.
        EXPECT_TRUE(header.dwFlags & WHDR_DONE);
        EXPECT_FALSE(header.dwFlags & WHDR_INQUEUE);
        EXPECT_EQ(waveOutUnprepareHeader(device, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    MMTIME time {};
    time.wType = TIME_SAMPLES;
    ASSERT_EQ(waveOutGetPosition(device, &time, sizeof(MMTIME)), MMSYSERR_NOERROR);
    EXPECT_EQ(time.wType, static_cast<UINT>(TIME_SAMPLES));
    // The trailing part frame of the last buffer is not played.
    EXPECT_EQ(time.u.sample, 800u + 400u + 1u);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
    MSG closed = notices.next();
    EXPECT_EQ(closed.message, static_cast<UINT>(MM_WOM_CLOSE));
    EXPECT_EQ(reinterpret_cast<HWAVEOUT>(closed.wParam), device);
}

TEST_F(WaveOutTest, ResetReturnsEveryQueuedBufferBeforeItReturns)
{
    // Slows playing so that no buffer can finish by itself: each holds 35280 / 4 = 8820 frames,
    // 200 ms of sound, which takes about 20 seconds at this speed.
    setenv("CEHOST_AUDIO_SPEED", "0.01", 1);
    HWAVEOUT device = open(pcm_format(2, 16, 44100));
    std::vector<std::vector<char>> bytes(6, std::vector<char>(35280, 5));
    WAVEHDR headers[6];
    for (int i = 0; i < 6; ++i)
        write(device, headers[i], bytes[i]);
    // A close with buffers queued is refused and leaves the device open, so the reset below still
    // has a valid handle.
    EXPECT_EQ(waveOutClose(device), static_cast<MMRESULT>(WAVERR_STILLPLAYING));
    ASSERT_EQ(waveOutReset(device), MMSYSERR_NOERROR);
    // Checked before any notice is read: the buffers must be back when waveOutReset returns, not
    // only once their notices are handled.
    for (WAVEHDR& header : headers)
        EXPECT_FALSE(header.dwFlags & WHDR_INQUEUE);
    for (WAVEHDR& header : headers) {
        MSG done = notices.next();
        ASSERT_EQ(done.message, static_cast<UINT>(MM_WOM_DONE));
        EXPECT_EQ(reinterpret_cast<WAVEHDR*>(done.lParam), &header);
    }
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
    EXPECT_EQ(notices.next().message, static_cast<UINT>(MM_WOM_CLOSE));
}

TEST_F(WaveOutTest, HandlesAreNeverReusedAndStaleOnesFailHarmlessly)
{
    HWAVEOUT first = open(pcm_format(1, 8, 8000));
    ASSERT_EQ(waveOutClose(first), MMSYSERR_NOERROR);
    EXPECT_EQ(notices.next().message, static_cast<UINT>(MM_WOM_CLOSE));
    // Opened after the first was closed, when a reused handle value would be most likely.
    HWAVEOUT second = open(pcm_format(1, 8, 8000));
    EXPECT_NE(first, second);
    // Left unprepared on purpose: the stale handle must be reported first, and the valid one must
    // then refuse the write for the missing preparation.
    WAVEHDR header {};
    std::vector<char> bytes(10);
    header.lpData = bytes.data();
    header.dwBufferLength = 10;
    EXPECT_EQ(waveOutUnprepareHeader(first, &header, sizeof(WAVEHDR)), static_cast<MMRESULT>(MMSYSERR_INVALHANDLE));
    EXPECT_EQ(waveOutReset(nullptr), static_cast<MMRESULT>(MMSYSERR_INVALHANDLE));
    EXPECT_EQ(waveOutPause(nullptr), static_cast<MMRESULT>(MMSYSERR_INVALHANDLE));
    EXPECT_EQ(waveOutRestart(nullptr), static_cast<MMRESULT>(MMSYSERR_INVALHANDLE));
    EXPECT_EQ(waveOutClose(first), static_cast<MMRESULT>(MMSYSERR_INVALHANDLE));
    // A buffer that was never prepared is not taken.
    EXPECT_EQ(waveOutWrite(second, &header, sizeof(WAVEHDR)), static_cast<MMRESULT>(WAVERR_UNPREPARED));
    // The refused write left nothing queued, or this close would give WAVERR_STILLPLAYING.
    EXPECT_EQ(waveOutClose(second), MMSYSERR_NOERROR);
}

TEST_F(WaveOutTest, PositionFollowsTheClockFreezesWhilePausedAndNeverPassesTheWrittenFrames)
{
    // From here the playing time moves only through advance_clock(), so positions can be compared
    // exactly. The speed of 1 makes 1 ms of that clock 8 frames at 8000 Hz.
    cehost::testing::use_manual_clock(1000);
    setenv("CEHOST_AUDIO_SPEED", "1", 1);
    HWAVEOUT device = open(pcm_format(1, 16, 8000));
    std::vector<char> bytes(16000); // one second
    WAVEHDR header;
    write(device, header, bytes);
    auto position = [&] {
        MMTIME time {};
        time.wType = TIME_SAMPLES;
        EXPECT_EQ(waveOutGetPosition(device, &time, sizeof(MMTIME)), MMSYSERR_NOERROR);
        return time.u.sample;
    };
    // Sleeps in real time, which the manual clock does not count, to let other threads act on the
    // last change before the test looks or changes something again.
    auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); };
    settle();
    EXPECT_EQ(position(), 0u);
    cehost::testing::advance_clock(250);
    settle();
    // 250 ms at 8000 Hz.
    EXPECT_EQ(position(), 2000u);
    ASSERT_EQ(waveOutPause(device), MMSYSERR_NOERROR);
    settle();
    cehost::testing::advance_clock(250);
    settle();
    // The 250 ms that passed during the pause add nothing.
    EXPECT_EQ(position(), 2000u);
    ASSERT_EQ(waveOutRestart(device), MMSYSERR_NOERROR);
    settle();
    cehost::testing::advance_clock(500);
    settle();
    // 2000 frames before the pause and 4000 for the 500 ms after it; counting the pause would give
    // 8000.
    EXPECT_EQ(position(), 6000u);
    // Far more than the 250 ms still to play, so the position must stop at the 8000 frames
    // written. The wait for the completion notice stands in for settle().
    cehost::testing::advance_clock(5000);
    EXPECT_EQ(notices.next().message, static_cast<UINT>(MM_WOM_DONE));
    EXPECT_EQ(position(), 8000u);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

TEST_F(WaveOutTest, WavSinkRecordsPlayedFramesAfterTheVolumeAndNotesChanges)
{
    const std::string path = std::string(std::getenv("CEHOST_ROOT")) + "/played.wav";
    setenv("CEHOST_AUDIO", ("wav:" + path).c_str(), 1);
    HWAVEOUT device = open(pcm_format(2, 16, 8000));
    // The low word is the left volume and the high word the right: left stays full at 0xFFFF,
    // right drops to about half at 0x8000.
    ASSERT_EQ(waveOutSetVolume(device, 0x8000FFFF), MMSYSERR_NOERROR);
    std::vector<char> bytes;
    for (int i = 0; i < 100; ++i) {
        // Left rises from -15000 to 14700 and right falls from 20000 to 10100. Different slopes
        // expose swapped channels, and the left one covers both signs.
        const int16_t left = static_cast<int16_t>(i * 300 - 15000), right = static_cast<int16_t>(20000 - i * 100);
        for (int16_t v : { left, right }) {
            // Low byte first, as 16-bit PCM samples are stored.
            bytes.push_back(static_cast<char>(v & 0xFF));
            bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
        }
    }
    WAVEHDR header;
    write(device, header, bytes);
    ASSERT_EQ(notices.next().message, static_cast<UINT>(MM_WOM_DONE));
    // The file is read only after this close.
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);

    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> played((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A 44-byte WAV header, then 100 frames of 4 bytes with nothing added or lost.
    ASSERT_EQ(played.size(), 44u + bytes.size());
    EXPECT_EQ(played[22], 2);                       // channels
    EXPECT_EQ(played[24] | played[25] << 8, 8000);  // rate
    EXPECT_EQ(played[40] | played[41] << 8, 400);   // data size
    for (int i = 0; i < 100; ++i) {
        // Reads the sample k bytes into the data; frame i has left at 4 * i and right two bytes
        // later.
        auto at = [&](int k) { return static_cast<int16_t>(played[44 + k] | played[45 + k] << 8); };
        EXPECT_EQ(at(4 * i), static_cast<int16_t>(i * 300 - 15000));
        // Scaled with the fraction cut off: for i = 0, 20000 * 32768 / 65535 is 10000.
        EXPECT_EQ(at(4 * i + 2), (20000 - i * 100) * 0x8000 / 0xFFFF);
    }
    std::ifstream log(path + ".log");
    std::string line1, line2;
    std::getline(log, line1);
    std::getline(log, line2);
    EXPECT_EQ(line1, "at 0 format 2 16 8000");
    // The change is noted at frame 0 because it came before the first write, with left before
    // right.
    EXPECT_EQ(line2, "at 0 volume 65535 32768");
}

TEST_F(WaveOutTest, SdlSinkPlaysBuffersInOrderThroughTheDummyDriver)
{
    setenv("CEHOST_AUDIO", "sdl", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    HWAVEOUT device {};
    WAVEFORMATEX format = pcm_format(2, 16, 44100);
    // Opened without the fixture's open(), which would count a missing driver as a failure where
    // this test should be skipped.
    MMRESULT result = waveOutOpen(&device, WAVE_MAPPER, &format, GetCurrentThreadId(), 0, CALLBACK_THREAD);
    if (result == MMSYSERR_NODRIVER)
        GTEST_SKIP() << "SDL has no audio driver here";
    ASSERT_EQ(result, MMSYSERR_NOERROR);
    ASSERT_EQ(notices.next().message, static_cast<UINT>(MM_WOM_OPEN));
    std::vector<std::vector<char>> bytes(3, std::vector<char>(4410 * 4, 1)); // 100 ms each
    WAVEHDR headers[3];
    for (int i = 0; i < 3; ++i)
        write(device, headers[i], bytes[i]);
    for (WAVEHDR& header : headers) {
        MSG done = notices.next();
        ASSERT_EQ(done.message, static_cast<UINT>(MM_WOM_DONE));
        EXPECT_EQ(reinterpret_cast<WAVEHDR*>(done.lParam), &header);
    }
    MMTIME time {};
    time.wType = TIME_SAMPLES;
    ASSERT_EQ(waveOutGetPosition(device, &time, sizeof(MMTIME)), MMSYSERR_NOERROR);
    // Three buffers of 4410 frames, 13230 in all.
    EXPECT_EQ(time.u.sample, 3u * 4410u);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
    EXPECT_EQ(notices.next().message, static_cast<UINT>(MM_WOM_CLOSE));
}

// Closing an SDL device plays out a few periods first: a close keeps it, paused, for the next open
// in the same format, and one in another format has it closed on another thread. SDL's dummy driver
// opens one device at a time, so that open also waits for the close.
TEST_F(WaveOutTest, TheSdlDeviceOfAClosedOutputIsKeptForTheNextOpenInItsFormat)
{
    setenv("CEHOST_AUDIO", "sdl", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const WAVEFORMATEX stereo = pcm_format(2, 16, 44100);
    HWAVEOUT device {};
    MMRESULT result = waveOutOpen(&device, WAVE_MAPPER, &stereo, GetCurrentThreadId(), 0, CALLBACK_THREAD);
    if (result == MMSYSERR_NODRIVER)
        GTEST_SKIP() << "SDL has no audio driver here";
    ASSERT_EQ(result, MMSYSERR_NOERROR);
    ASSERT_EQ(notices.next().message, static_cast<UINT>(MM_WOM_OPEN));
    // The first device SDL opens in a process for a program (rather than for its legacy call) is 2.
    const SDL_AudioDeviceID first = 2;
    // Playing from the open on, before any buffer is written.
    ASSERT_EQ(SDL_GetAudioDeviceStatus(first), SDL_AUDIO_PLAYING);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
    EXPECT_EQ(notices.next().message, static_cast<UINT>(MM_WOM_CLOSE));
    // SDL reports a closed or unknown id as stopped, so paused shows that the device is still
    // open.
    EXPECT_EQ(SDL_GetAudioDeviceStatus(first), SDL_AUDIO_PAUSED);

    // The next track in the same format: the same SDL device, playing again.
    ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &stereo, GetCurrentThreadId(), 0, CALLBACK_THREAD), MMSYSERR_NOERROR);
    ASSERT_EQ(notices.next().message, static_cast<UINT>(MM_WOM_OPEN));
    EXPECT_EQ(SDL_GetAudioDeviceStatus(first), SDL_AUDIO_PLAYING);
    // The id after the first is still unused, so no second device was opened beside the kept one.
    EXPECT_EQ(SDL_GetAudioDeviceStatus(first + 1), SDL_AUDIO_STOPPED);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
    EXPECT_EQ(notices.next().message, static_cast<UINT>(MM_WOM_CLOSE));

    // Another format: the kept device is closed, and a new one opens and plays.
    const WAVEFORMATEX mono = pcm_format(1, 16, 8000);
    ASSERT_EQ(waveOutOpen(&device, WAVE_MAPPER, &mono, GetCurrentThreadId(), 0, CALLBACK_THREAD), MMSYSERR_NOERROR);
    ASSERT_EQ(notices.next().message, static_cast<UINT>(MM_WOM_OPEN));
    // 800 mono frames of 2 bytes, 100 ms at 8000 Hz. Their completion shows that the new device
    // really plays, without relying on its id.
    std::vector<char> bytes(800 * 2, 1);
    WAVEHDR header;
    write(device, header, bytes);
    MSG done = notices.next();
    EXPECT_EQ(done.message, static_cast<UINT>(MM_WOM_DONE));
    EXPECT_EQ(reinterpret_cast<WAVEHDR*>(done.lParam), &header);
    EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
    EXPECT_EQ(notices.next().message, static_cast<UINT>(MM_WOM_CLOSE));
}

}
