/*
 * Links an MP3 reader to a new decoder; without a tag title the file name stays.
 */
#include "audio/TrackMP3.h"

#include "audio/readers/ID3v1Tag.h"

TrackMP3::TrackMP3(std::unique_ptr<FileReaderMP3> reader, const std::wstring& path)
    : TrackDecoded(std::move(reader), std::make_unique<DecoderMP3>(), path, L"mp3")
{
    ID3v1Tag tag(path);
    if (!tag.title.empty())
        track_title = tag.title;
}
