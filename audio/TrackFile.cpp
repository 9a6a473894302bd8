/*
 * Stores the reader and its output node, with the file name as the title to begin with.
 */
#include "audio/TrackFile.h"

#include "base/Paths.h"

TrackFile::TrackFile(std::unique_ptr<FileReader> reader, DataSource<PCMBlock>* output, const std::wstring& path,
                     const std::wstring& format_name)
    : name(format_name)
    , file_reader(std::move(reader))
    , track_title(get_file_name(path))
    , output_node(output)
{
}
