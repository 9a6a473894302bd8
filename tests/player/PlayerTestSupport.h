#pragma once
// Fixtures for the player's model: WAV files whose every sample names its own frame, folders on the
// test's device root, a recording observer and the wav: sink's file.
#include "player/DocumentObserver.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Polls the condition until it holds; false when it did not within 20 s. For what another thread
// or process does: the output's worker, the sink, a second start.
bool wait_until(const std::function<bool()>& done);

// Frame i of a ramp file holds ramp_sample(first + i) in every channel, so a sample heard tells the
// frame it came from (within 32768 frames).
int16_t ramp_sample(int frame);
int ramp_frame(int16_t sample);

// A 16-bit PCM WAV file of `frames` ramp frames starting at `first`, made on the device with its
// folders; returns the device path. Each file of a test may start at another frame.
std::wstring make_ramp_wav(const std::wstring& device_path, int frames, int rate = 8192, int channels = 1,
                           int first = 0);
// A file of the given bytes, with its folders.
std::wstring make_device_file(const std::wstring& device_path, const std::string& bytes);
void make_device_folder(const std::wstring& device_path);
std::string read_device_text(const std::wstring& device_path);
bool device_file_exists(const std::wstring& device_path);

// The program's folder, where the settings live.
void make_app_folder();

// "Active Call Count" under HKLM\System\State\Phone: 1 during a call, 0 after it.
void set_phone_call(bool active);

// Points the wav: sink at a new file outside the device root; what it played, as samples.
class RecordedSound {
public:
    explicit RecordedSound(const std::string& name);
    ~RecordedSound();

    std::vector<int16_t> samples() const;
    size_t frames(int channels = 1) const { return samples().size() / size_t(channels); }
    // Waits, without moving the clock, until the sink has taken at least `count` samples.
    bool wait_for_samples(size_t count) const;
    // Waits until a device has opened on the sink and been given its volume; the output fills its
    // buffers under its lock right after that.
    bool wait_for_open() const;

private:
    std::string path;
};

// Every event the Document raised, in order.
class EventRecorder : public DocumentObserver {
public:
    void on_document_event(const int& event) override { events.push_back(event); }
    std::vector<int> take();

    std::vector<int> events;
};
