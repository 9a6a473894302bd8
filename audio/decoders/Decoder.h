#pragma once
#include "audio/PCMBlock.h"
#include "audio/Pipeline.h"

#include <algorithm>

// What a track keeps of its stage, whatever the stage's input kind.
class DecoderStage : public DataSource<PCMBlock> {
public:
    // Before a seek: what was decoded but not handed out yet belongs to the old position.
    virtual void reset() = 0;
    // Frames decoded past the reader's position that are not handed out yet.
    virtual int pending_frames() = 0;
};

// A stage between a reader of coded data and the rest of the pipeline: decodes one input block at
// a time and hands out at most the frames asked for, keeping the rest pending.
template <typename In>
class Decoder : public DecoderStage, public DataSink<In> {
public:
    using Input = In;

    void pull(PCMBlock& out, int units) override
    {
        ScopedLock guard(this->lock());
        while (pending.empty()) {
            In block = this->pull_upstream(input_units(units));
            if (is_empty(block))
                break;
            pending = decode(block);
        }
        const int bytes = std::min(pending.frame_bytes() * std::max(units, 0), pending.data.length());
        out = PCMBlock { ByteBuffer(pending.data, 0, bytes), pending.channels, pending.bits_per_sample,
                         pending.sample_rate };
        pending.data = ByteBuffer(pending.data, bytes, pending.data.length() - bytes);
    }

    // Under the lock a pull holds, so a decode in progress finishes first.
    void reset() override
    {
        ScopedLock guard(this->lock());
        pending = {};
    }

    int pending_frames() override
    {
        ScopedLock guard(this->lock());
        return pending.frames();
    }

    void on_data(const In& block) override
    {
        ScopedLock guard(this->lock());
        forward(decode(block));
    }

    virtual PCMBlock decode(const In& in) = 0;
    virtual int input_units(int frames) = 0;

protected:
    PCMBlock pending;
};
