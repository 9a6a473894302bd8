/*
 * Finds the reader for a file by trial: create_track builds a complete track for one format after
 * another and keeps the first whose reader reports itself open. The templates cover two shapes of
 * track, a reader that gives PCM itself and a reader linked to a decoder stage. MP3 has its own
 * maker because its track type fixes the decoder and takes no format name.
 */
#include "audio/Track.h"

#include "audio/TrackDecoded.h"
#include "audio/TrackFile.h"
#include "audio/TrackMP3.h"
#include "audio/decoders/DecoderADPCM.h"
#include "audio/decoders/DecoderGSM.h"
#include "audio/readers/FileReaderADPCM.h"
#include "audio/readers/FileReaderGSM.h"
#include "audio/readers/FileReaderMP3.h"
#include "audio/readers/FileReaderMPC.h"
#include "audio/readers/FileReaderPCM.h"
#include "audio/readers/FileReaderVorbis.h"

namespace {

template <typename Reader>
std::unique_ptr<Track> file_track(const std::wstring& path, const wchar_t* name)
{
    auto reader = std::make_unique<Reader>(path);
    // Taken before the move empties `reader`; it stays valid because the move hands over ownership
    // and leaves the object in place.
    DataSource<PCMBlock>* output = reader.get();
    return std::make_unique<TrackFile>(std::move(reader), output, path, name);
}

template <typename Reader, typename Stage>
std::unique_ptr<Track> decoded_track(const std::wstring& path, const wchar_t* name)
{
    // The reader first, then its stage: the order of arguments in one call is not fixed.
    auto reader = std::make_unique<Reader>(path);
    return std::make_unique<TrackDecoded>(std::move(reader), std::make_unique<Stage>(), path, name);
}

std::unique_ptr<Track> mp3_track(const std::wstring& path)
{
    return std::make_unique<TrackMP3>(std::make_unique<FileReaderMP3>(path), path);
}

}

std::unique_ptr<Track> create_track(const std::wstring& path)
{
    using Maker = std::unique_ptr<Track> (*)(const std::wstring&);
    static const Maker makers[] = {
        [](const std::wstring& p) { return file_track<FileReaderPCM>(p, L"PCM"); },
        [](const std::wstring& p) { return decoded_track<FileReaderADPCM, DecoderADPCM>(p, L"ADPCM"); },
        [](const std::wstring& p) { return decoded_track<FileReaderGSM, DecoderGSM>(p, L"GSM"); },
        [](const std::wstring& p) { return file_track<FileReaderVorbis>(p, L"Vorbis"); },
        [](const std::wstring& p) { return file_track<FileReaderMPC>(p, L"MPC"); },
        mp3_track,
    };
    for (Maker make : makers) {
        std::unique_ptr<Track> track = make(path);
        // A refused track is destroyed at the end of its pass, before the next maker runs.
        if (track->reader()->is_open())
            return track;
    }
    return nullptr;
}
