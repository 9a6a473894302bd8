// The MP3 reader, its decoder stage through libmad and the ID3v1 tag, over arbitrary file bytes.
#include "FuzzInput.h"

#include "audio/decoders/DecoderMP3.h"
#include "audio/readers/FileReaderMP3.h"
#include "audio/readers/ID3v1Tag.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!put_fuzz_input(data, size))
        return 0;
    ID3v1Tag tag(fuzz_input_path);
    FileReaderMP3 reader(fuzz_input_path);
    DecoderMP3 stage;
    connect_nodes<MP3Block>(&reader, &stage);
    drain(stage);
    reader.length_seconds();
    stage.reset();
    reader.seek(reader.length() / 3);
    drain(stage);
    reader.seek(-1);
    reader.seek_seconds(1e12);
    drain(stage);
    return 0;
}
