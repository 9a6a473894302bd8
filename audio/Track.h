#pragma once
#include "audio/PCMBlock.h"
#include "audio/Pipeline.h"

#include <memory>
#include <string>

class FileReader;

// The file being played: its reader, the node to link to the output, a title and a format name.
class Track {
public:
    virtual ~Track() = default;

    virtual DataSource<PCMBlock>* output() = 0;
    virtual FileReader* reader() = 0;
    virtual std::wstring format_name() = 0;
    virtual std::wstring title() = 0;
    // Called before a seek: a decoded track drops the samples its stage decoded ahead.
    virtual void reset() {}
    // Frames decoded past the reader's position that the output has not pulled yet, in the
    // reader or in its stage.
    virtual int pending_frames() { return 0; }
};

// The track for the first reader that accepts the file (PCM, ADPCM and GSM WAV, Ogg Vorbis,
// Musepack, MP3), or null.
std::unique_ptr<Track> create_track(const std::wstring& path);
