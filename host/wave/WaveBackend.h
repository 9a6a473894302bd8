#pragma once
// What drains an open device's queue: the sound card through SDL, or a thread paced by the host
// clock. Made by the open, destroyed by the close before the close notice is posted.
#include <memory>

namespace host::wave {

class WaveDevice;
class WavRecorder;

class WaveBackend {
public:
    virtual ~WaveBackend() = default;
    // Frames heard but not yet taken from the queue, with the device's lock held: a back end that
    // takes whole buffers at once still reports a position that moves with the sound.
    virtual size_t frames_played_ahead_locked() const { return 0; }
    // With the device's lock held, whenever its change count moves: for a back end that waits
    // outside the lock.
    virtual void changed_locked() {}
};

// Null when SDL cannot open a device for the format.
std::unique_ptr<WaveBackend> open_sdl_backend(WaveDevice& device);
std::unique_ptr<WaveBackend> open_paced_backend(WaveDevice& device, double speed);

}
