// The Ogg Vorbis reader over arbitrary file bytes.
#include "FuzzInput.h"

#include "audio/readers/FileReaderVorbis.h"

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
    FileReaderVorbis reader(fuzz_input_path);
    drain(reader);
    reader.seek(reader.length() / 2);
    drain(reader);
    reader.seek(-5);
    reader.length_seconds();
    reader.at_end();
    return 0;
}
