/*
 * Declares the ADPCM WAV reader: a pipeline source of coded blocks that takes its position
 * handling from FileReaderCodedWAV.
 */
#pragma once
#include "audio/ADPCMBlock.h"
#include "audio/Pipeline.h"
#include "audio/readers/FileReaderCodedWAV.h"

class WaveFormatADPCM;

class FileReaderADPCM : public DataSource<ADPCMBlock>, public FileReaderCodedWAV {
public:
    explicit FileReaderADPCM(const std::wstring& path);

    void pull(ADPCMBlock& out, int units) override;
    bool skip_units(int units) override;
};
