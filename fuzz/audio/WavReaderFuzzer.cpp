// WAV headers and the three WAV readers with their decoder stages, over arbitrary file bytes.
#include "FuzzInput.h"

#include "audio/decoders/DecoderADPCM.h"
#include "audio/decoders/DecoderGSM.h"
#include "audio/readers/FileReaderADPCM.h"
#include "audio/readers/FileReaderGSM.h"
#include "audio/readers/FileReaderPCM.h"

// Takes one input through the PCM, ADPCM and GSM readers in turn, each in a scope of its own, so
// one is destroyed before the next opens the same file. PCM is drained directly, the other two
// through their decoder stages. Between drains, probe seeks to places in and out of range.
template <typename Reader>
void probe(Reader& reader)
{
    reader.length_seconds();
    reader.position_seconds();
    reader.at_end();
    reader.seek(reader.length() / 2);
    reader.seek(-7);
    reader.seek(1 << 30);
    reader.seek_seconds(0.25);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!put_fuzz_input(data, size))
        return 0;
    {
        FileReaderPCM reader(fuzz_input_path);
        drain(reader);
        probe(reader);
        // The last seek in probe leaves the reader elsewhere, so go back to drain from the start.
        reader.seek(0);
        drain(reader);
    }
    {
        FileReaderADPCM reader(fuzz_input_path);
        DecoderADPCM stage;
        connect_nodes<ADPCMBlock>(&reader, &stage);
        drain(stage);
        probe(reader);
        drain(stage);
    }
    {
        FileReaderGSM reader(fuzz_input_path);
        DecoderGSM stage;
        connect_nodes<ByteBuffer>(&reader, &stage);
        drain(stage);
        probe(reader);
        drain(stage);
    }
    return 0;
}
