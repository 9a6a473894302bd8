// The track factory, every reader in turn, over arbitrary file bytes.
#include "FuzzInput.h"

#include "audio/Track.h"
#include "audio/readers/FileReader.h"

// The Vorbis library leaks a few bytes of its own when it refuses a damaged header (a plain ov_open
// of the file does the same); that is not ours to find.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libvorbisidec.so";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!put_fuzz_input(data, size))
        return 0;
    if (std::unique_ptr<Track> track = create_track(fuzz_input_path)) {
        track->title();
        drain(*track->output(), 200);
        track->reset();
        track->reader()->seek_seconds(0.5);
        drain(*track->output(), 200);
    }
    return 0;
}
