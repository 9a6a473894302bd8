// Decoding and filtering sound loads none of the display, sound-card, font or HTTP libraries, so
// a program that only decodes (the decode tool) starts as fast as the codecs allow.
#include "AudioTestSupport.h"
#include "audio/Equalizer.h"
#include "audio/Track.h"

#include "host/testing/LoadedLibraries.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LoadedLibraries, DecodingLoadsNoDisplaySoundFontOrHttpLibrary)
{
    for (const char* fixture : { "cbr128.mp3", "vorbis_s44.ogg", "mpc_s44.mpc", "pcm16s44.wav" }) {
        std::unique_ptr<Track> track = create_track(install_fixture(fixture));
        ASSERT_TRUE(track) << fixture;
        Equalizer equalizer;
        equalizer.set_amplitude(6);
        equalizer.reset();
        connect_nodes(track->output(), static_cast<DataSink<PCMBlock>*>(&equalizer));
        EXPECT_FALSE(pull_all(equalizer).bytes.empty()) << fixture;
        connect_nodes<PCMBlock>(track->output(), nullptr);
    }
    for (const char* name : { "libSDL2", "libfreetype", "libfontconfig", "libcurl" })
        EXPECT_FALSE(cehost::testing::is_library_loaded(name)) << name;
}

}
