// The Musepack reader over arbitrary file bytes.
#include "FuzzInput.h"

#include "audio/readers/FileReaderMPC.h"

// Drains the reader from the start and again from half its length, then ends on a negative seek
// and two queries.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!put_fuzz_input(data, size))
        return 0;
    FileReaderMPC reader(fuzz_input_path);
    drain(reader);
    reader.seek(reader.length() / 2);
    drain(reader);
    reader.seek(-5);
    reader.length_seconds();
    reader.at_end();
    return 0;
}
