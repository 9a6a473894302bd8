#pragma once
#include "audio/readers/FileReader.h"
#include "audio/readers/WaveFormat.h"
#include "base/CriticalSection.h"
#include "base/File.h"

#include <memory>
#include <string>

// The common part of the WAV readers: the file, positioned at the data once its header is accepted.
class FileReaderWAV : public FileReader {
public:
    FileReaderWAV(const std::wstring& path, std::unique_ptr<WaveFormat> format);

    const WaveFormat& wave_format() const { return *format; }

    bool is_open() override;
    bool at_end() override;
    int channels() override;
    int sample_rate() override;
    int bitrate() override;

protected:
    File file;
    bool opened { false };
    // Recursive: slots call slots.
    CriticalSection lock;
    std::unique_ptr<WaveFormat> format;
};
