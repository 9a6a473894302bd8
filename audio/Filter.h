#pragma once
#include "audio/Pipeline.h"
#include "audio/PCMBlock.h"

// A processing node over PCM with both faces and one lock, its sink's.
class Filter : public DataSink<PCMBlock>, public DataSource<PCMBlock> {
public:
    void on_data(const PCMBlock& block) override;
    void pull(PCMBlock& out, int units) override;

protected:
    virtual PCMBlock process(const PCMBlock& in) = 0;
};
