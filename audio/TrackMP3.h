#pragma once
#include "audio/TrackDecoded.h"
#include "audio/decoders/DecoderMP3.h"
#include "audio/readers/FileReaderMP3.h"

// Its title comes from the ID3v1 tag when the tag has one.
class TrackMP3 : public TrackDecoded {
public:
    TrackMP3(std::unique_ptr<FileReaderMP3> reader, const std::wstring& path);
};
