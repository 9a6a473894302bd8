/*
 * Owns the reader and answers from values stored at construction, except for the pending frames,
 * which it asks the reader for each time.
 */
#pragma once
#include "audio/Track.h"
#include "audio/readers/FileReader.h"

// A track over one reader that delivers PCM itself (PCM WAV, Ogg Vorbis, Musepack).
class TrackFile : public Track {
public:
    TrackFile(std::unique_ptr<FileReader> reader, DataSource<PCMBlock>* output, const std::wstring& path,
              const std::wstring& format_name);

    DataSource<PCMBlock>* output() override { return output_node; }
    FileReader* reader() override { return file_reader.get(); }
    std::wstring format_name() override { return name; }
    std::wstring title() override { return track_title; }
    int pending_frames() override { return file_reader->pending_frames(); }

protected:
    std::wstring name;
    std::unique_ptr<FileReader> file_reader;
    std::wstring track_title;
    // Not owned: it points to the reader itself, or to the stage in a TrackDecoded.
    DataSource<PCMBlock>* output_node {};
};
