/*
 * Puts files, folders and a registry value on the test's device and reads back what the player
 * left there. Paths are given as the device spells them and are mapped onto the host's file system
 * under the device root, so the tests and the player meet in the same files. Sound is checked by
 * content: the WAV files carry rising samples, and the recording gives back the samples that were
 * played. The recording is filled while a test runs, so its waits poll the file until a deadline.
 */
#include "PlayerTestSupport.h"

#include "host/testing/DeviceFolders.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <unistd.h>

namespace {

std::filesystem::path host_of(const std::wstring& device_path)
{
    std::filesystem::path path = cehost::testing::device_root();
    std::wstring relative = device_path;
    for (wchar_t& c : relative) {
        if (c == L'\\')
            c = L'/';
    }
    // The leading separators must go: joining an absolute path with the / operator would discard
    // the device root. "\Music\a.wav" becomes "Music/a.wav" under that root.
    while (!relative.empty() && relative.front() == L'/')
        relative.erase(0, 1);
    return path / relative;
}

// Low byte first, as WAV files store numbers, whatever the byte order of the host.
void put16(std::string& out, unsigned value)
{
    out.push_back(char(value & 0xFF));
    out.push_back(char((value >> 8) & 0xFF));
}

// The low half goes first too, so 0x12345678 is stored as 78 56 34 12.
void put32(std::string& out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

}

bool wait_until(const std::function<bool()>& done)
{
    // The steady clock is used so that a change of the system time can neither cut the wait short
    // nor stretch it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The condition is tested before the deadline, so it gets at least one try and one that
    // already holds returns without a sleep.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

int16_t ramp_sample(int frame)
{
    // The low 15 bits of the frame, moved down to fit a signed sample: frame 0 gives -16384, frame
    // 32767 gives 16383, and frame 32768 starts again at -16384.
    return int16_t((frame & 0x7FFF) - 0x4000);
}

int ramp_frame(int16_t sample)
{
    // Undoes ramp_sample for the first 32768 frames; later ones come back as their remainder.
    return sample + 0x4000;
}

std::wstring make_ramp_wav(const std::wstring& device_path, int frames, int rate, int channels, int first)
{
    const uint32_t data_bytes = uint32_t(frames * channels * 2);
    std::string bytes = "RIFF";
    // The RIFF size counts what follows its own field, which is the 44 bytes of headers less the
    // first 8, plus the data. 2000 mono frames make 4000 data bytes and a size of 4036.
    put32(bytes, 36 + data_bytes);
    bytes += "WAVEfmt ";
    put32(bytes, 16);
    // Format tag 1 is plain PCM. The fields after it must agree with each other: 8192 frames a
    // second in one channel of 2 bytes give 16384 bytes a second.
    put16(bytes, 1);
    put16(bytes, unsigned(channels));
    put32(bytes, uint32_t(rate));
    put32(bytes, uint32_t(rate * channels * 2));
    put16(bytes, unsigned(channels * 2));
    put16(bytes, 16);
    bytes += "data";
    put32(bytes, data_bytes);
    // The channels of a frame are interleaved and carry the same sample, so any one of them tells
    // the frame.
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c)
            put16(bytes, uint16_t(ramp_sample(first + i)));
    }
    return make_device_file(device_path, bytes);
}

std::wstring make_device_file(const std::wstring& device_path, const std::string& bytes)
{
    std::filesystem::path path = host_of(device_path);
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a test hands the path to the player. An existing file is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
    return device_path;
}

void make_device_folder(const std::wstring& device_path)
{
    std::filesystem::create_directories(host_of(device_path));
}

std::string read_device_text(const std::wstring& device_path)
{
    std::ifstream in(host_of(device_path), std::ios::binary);
    // A file that cannot be opened reads as an empty string, just like an empty file;
    // device_file_exists tells the two apart.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool device_file_exists(const std::wstring& device_path)
{
    // Asks through the Windows call, with the device path as it stands. A folder counts as
    // existing too.
    return GetFileAttributesW(device_path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void make_app_folder()
{
    make_device_folder(L"\\Program Files\\Meloran");
}

// The process id keeps test processes that run at the same time from writing to one file, and the
// step out of the device root keeps the recording out of the folders the player lists.
RecordedSound::RecordedSound(const std::string& name)
    : path(cehost::testing::device_root() + "/../" + name + "-" + std::to_string(getpid()) + ".wav")
{
    // Overwrites an earlier setting, so the recording made last is the one that the environment
    // names.
    setenv("CEHOST_AUDIO", ("wav:" + path).c_str(), 1);
}

RecordedSound::~RecordedSound()
{
    std::remove(path.c_str());
    std::remove((path + ".log").c_str());
}

std::vector<int16_t> RecordedSound::samples() const
{
    // The whole file is read again at each call, so a wait sees what was added since. A single odd
    // byte at the end, half of a sample still being written, is left out.
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<int16_t> samples;
    // The sink's header is 44 bytes; what follows is the data.
    for (size_t i = 44; i + 1 < bytes.size(); i += 2)
        samples.push_back(int16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
    return samples;
}

bool RecordedSound::wait_for_samples(size_t count) const
{
    return wait_until([&] { return samples().size() >= count; });
}

bool RecordedSound::wait_for_open() const
{
    return wait_until([&] {
        std::ifstream in(path + ".log");
        const std::string log((std::istreambuf_iterator<char>(in)), {});
        // The log is searched for the volume entry rather than for its mere existence, since the
        // file may appear before that entry is written.
        return log.find(" volume ") != std::string::npos;
    });
}

std::vector<int> EventRecorder::take()
{
    std::vector<int> taken;
    // The swap leaves the recorder empty, so the next take returns just the events raised after
    // this one.
    taken.swap(events);
    return taken;
}

void set_phone_call(bool active)
{
    HKEY key {};
    DWORD disposition = 0;
    // ASSERT_EQ returns from the function when it fails, which needs a void return type here and
    // keeps the lines below from using a key that was not opened.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"System\\State\\Phone", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                  &disposition),
        ERROR_SUCCESS);
    const DWORD count = active ? 1 : 0;
    RegSetValueExW(key, L"Active Call Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof(count));
    RegCloseKey(key);
}
