#pragma once
#include "audio/PCMBlock.h"
#include "base/Event.h"
#include "base/Thread.h"

#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <vector>

class PlayerPCM;

// The output's worker: a thread-message loop over the waveform device, keeping six buffers of
// 200 ms queued. Everything but the request flags is changed on this thread under the output lock.
class PlayerPCMImpl : public Thread {
public:
    explicit PlayerPCMImpl(PlayerPCM& owner);
    ~PlayerPCMImpl() override;

    static constexpr int buffer_count = 6;
    static constexpr int buffer_milliseconds = 200;
    static constexpr int pull_frames = 16384;

    enum State { idle = 0, playing = 1, draining = 2 };

    // Posts a command and waits for the command step that sees it. False when the worker never
    // started: nothing would ever answer the command.
    bool post_command();
    bool is_finished() const { return finished_generation.load() == play_generation.load(); }
    // After a command: whether the step that saw it left the output with sound to play.
    bool is_sounding() const { return sounding.load(); }

    HWAVEOUT device {};
    double volume { 1.0 };
    double peaks[2] {};
    int written {};

    std::atomic<bool> play_requested { false };
    std::atomic<bool> pause_requested { false };
    // The stop command; the thread's own stop flag ends the worker.
    std::atomic<bool> stop_play_requested { false };
    // Every play starts a new generation; the output is finished while the generation marked
    // finished is the current one. A late notice of an earlier device therefore cannot end a
    // track that a later play started.
    std::atomic<unsigned> play_generation { 0 };
    std::atomic<unsigned> finished_generation { 0 };
    // Numbers the commands; a command step reads the number before the flags, so the step that
    // reads a command's number has seen its flags.
    std::atomic<unsigned> commands_posted { 0 };
    std::atomic<unsigned> commands_handled { 0 };
    std::atomic<bool> sounding { false };

    void apply_volume();

protected:
    void run() override;

private:
    void on_open(const MSG& message);
    void on_done(const MSG& message);
    void on_close(const MSG& message);
    void command();
    void refill(unsigned generation);
    void start_draining(unsigned generation);
    void open_device(unsigned generation);
    bool fill_buffers();
    void submit_buffer(WAVEHDR& header);
    void reset_device();
    bool is_drained() const;
    int queued_headers() const;
    void measure_levels(const WAVEHDR* header);
    bool matches_device(const PCMBlock& block) const;
    PCMBlock pull_pending();

    PlayerPCM& owner;
    WAVEHDR headers[buffer_count] {};
    std::vector<char> buffers[buffer_count];
    int device_channels {};
    int device_bits {};
    int device_rate {};
    int buffer_bytes {};
    PCMBlock pending;
    Event queue_ready { true };
    // Set after every command step; only the GUI thread waits on it.
    Event command_handled;
    int state { idle };
    bool device_paused { false };
    bool close_issued { false };
    unsigned drain_generation {};
    bool started { false };
};
