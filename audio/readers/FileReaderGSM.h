/*
 * Ties the WAV block reader to the pipeline's DataSource, so GSM data moves as ByteBuffers of
 * whole blocks.
 */
#pragma once
#include "audio/GSMBlock.h"
#include "audio/Pipeline.h"
#include "audio/readers/FileReaderCodedWAV.h"

class FileReaderGSM : public DataSource<ByteBuffer>, public FileReaderCodedWAV {
public:
    explicit FileReaderGSM(const std::wstring& path);

    void pull(ByteBuffer& out, int units) override;
    bool skip_units(int units) override;
};
