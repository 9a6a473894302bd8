// The main form as the screen shows it, against a reference picture of each device kind kept with
// these tests, so that any change in how the player draws is seen. A small share of pixels may
// differ a little (font rasterisation between library versions); a moved or recoloured control
// does not pass. With E2E_UPDATE_REFERENCES=1 the test writes the references instead: look at
// them before committing them.
#include "E2eSupport.h"

#include "MainTestSupport.h"
#include "PlayerTestSupport.h"

#include "gui/graphics/PngDecoder.h"
#include "host/testing/ScreenDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace driver = cehost::testing;

// A pixel differs when one of its channels moves by more than this...
constexpr int channel_tolerance = 24;
// ...and the pictures match while at most this share of pixels differ.
constexpr double differing_share = 0.002;

struct Picture {
    int width { 0 };
    int height { 0 };
    std::vector<uint32_t> pixels; // 0x00RRGGBB
};

bool read_png(const std::string& path, Picture& picture)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    PngDecoder decoder;
    if (bytes.empty() || decoder.decode(bytes.data(), bytes.size()) != 1 || !decoder.rgba())
        return false;
    picture.width = int(decoder.width());
    picture.height = int(decoder.height());
    picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
    const uint8_t* rgba = decoder.rgba();
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = uint32_t(rgba[4 * i]) << 16 | uint32_t(rgba[4 * i + 1]) << 8 | rgba[4 * i + 2];
    return true;
}

bool differ(uint32_t a, uint32_t b)
{
    for (int shift : { 0, 8, 16 })
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > channel_tolerance)
            return true;
    return false;
}

// A folder as the user sees it, with nothing that changes by itself on the screen.
void show_album()
{
    browse_to(L"\\My Documents\\Four Seasons");
    driver::run_until_idle();
}

TEST(Screenshot, TheMainFormLooksAsItsReference)
{
    install_program_folder();
    make_ramp_wav(L"\\My Documents\\Four Seasons\\01 Spring.wav", 8192 * 2);
    make_ramp_wav(L"\\My Documents\\Four Seasons\\02 Summer.wav", 8192 * 3);
    make_ramp_wav(L"\\My Documents\\Four Seasons\\03 Autumn.wav", 8192 * 5);
    make_ramp_wav(L"\\My Documents\\Four Seasons\\04 Winter.wav", 8192 * 8);
    make_device_folder(L"\\My Documents\\Four Seasons\\Live");
    Picture screen;
    run_player(L"", {
        [&] {
            show_album();
            screen.pixels = driver::screenshot(&screen.width, &screen.height);
            if (std::getenv("E2E_UPDATE_REFERENCES"))
                driver::save_screenshot_png(std::string(E2E_REFERENCES) + "/main-" + E2E_KIND + ".png");
            else
                driver::save_screenshot_png(std::string("main-") + E2E_KIND + ".actual.png");
            exit_player();
        },
    });
    if (std::getenv("E2E_UPDATE_REFERENCES"))
        GTEST_SKIP() << "wrote the reference";
    const std::string reference_path = std::string(E2E_REFERENCES) + "/main-" + E2E_KIND + ".png";
    Picture reference;
    ASSERT_TRUE(read_png(reference_path, reference))
        << "no reference " << reference_path << "; run with E2E_UPDATE_REFERENCES=1 to make it";
    ASSERT_EQ(screen.width, reference.width);
    ASSERT_EQ(screen.height, reference.height);
    size_t differing = 0;
    for (size_t i = 0; i < screen.pixels.size(); ++i)
        differing += differ(screen.pixels[i], reference.pixels[i]);
    EXPECT_LE(double(differing), differing_share * double(screen.pixels.size()))
        << differing << " pixels differ from " << reference_path << "; the screen is in main-" << E2E_KIND
        << ".actual.png of the test's folder";
}

}
