#pragma once
#include "audio/TrackFile.h"
#include "audio/decoders/Decoder.h"

// A track whose reader feeds a decoder stage; the stage is its output. The stage goes first, then
// the reader: they die together, unlinked.
class TrackDecoded : public TrackFile {
public:
    template <typename Reader, typename Stage>
    TrackDecoded(std::unique_ptr<Reader> reader, std::unique_ptr<Stage> stage, const std::wstring& path,
                 const std::wstring& format_name)
        : TrackFile(std::move(reader), stage.get(), path, format_name)
        , stage(std::move(stage))
    {
        using Input = typename Stage::Input;
        connect_nodes<Input>(static_cast<Reader*>(file_reader.get()), static_cast<Stage*>(this->stage.get()));
    }

    void reset() override { stage->reset(); }
    int pending_frames() override { return stage->pending_frames(); }

protected:
    std::unique_ptr<DecoderStage> stage;
};
