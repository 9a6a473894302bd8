// The device kind and work area come from the system; these tests choose the device through the
// host's settings before the first question about it.
#include "SkinTestSupport.h"

#include "gui/runtime/DeviceFacts.h"
#include "gui/skin/Properties.h"
#include "host/testing/DeviceFolders.h"
#include "host/testing/ScreenDriver.h"

#include <aygshell.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

const std::string variants = R"(skin "Meloran_1.00"
devices "%"
design 240 320
form FormMain
  int Marker 1
  point Size 240 268
  string Devices "P"
form FormMain_tall
  int Marker 2
  point Size 240 270
  string Devices "PS"
form FormMain_phone
  int Marker 3
  point Size 240 266
  string Devices "S"
form FormMain_phone_tall
  int Marker 4
  point Size 240 267
  string Devices "S"
)";

std::wstring write_skin(const std::string& devices)
{
    std::string source = variants;
    source.replace(source.find('%'), 1, devices);
    const std::vector<uint8_t> bytes = compile_skin(source);
    std::ofstream(std::filesystem::path(cehost::testing::device_root()) / "device.skin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return L"\\device.skin";
}

// Which variant fits the work area the system reports: each is a pixel taller than the last.
int chosen_variant(Properties& properties)
{
    return properties.get_form_int(L"FormMain", L"Marker", 0);
}

TEST(SkinDevice, PocketPcWorkAreaLeavesTwoBars)
{
    setenv("CEHOST_DEVICE", "pocketpc", 1);
    setenv("CEHOST_SCREEN", "240x320", 1);
    Properties properties(write_skin("P"), { 240, 320 }, {});
    ASSERT_TRUE(properties.is_loaded());
    EXPECT_TRUE(properties.check_version(L"Meloran_1.00", { 240, 320 }));
    EXPECT_EQ(chosen_variant(properties), 1);
}

TEST(SkinDevice, SmartphoneTakesItsVariantAndRefusesPocketPcSkins)
{
    setenv("CEHOST_DEVICE", "smartphone", 1);
    setenv("CEHOST_SCREEN", "240x320", 1);
    Properties both(write_skin("SP"), { 240, 320 }, {});
    ASSERT_TRUE(both.is_loaded());
    EXPECT_TRUE(both.check_version(L"Meloran_1.00", { 240, 320 }));
    EXPECT_EQ(chosen_variant(both), 3);
    Properties pocket_only(write_skin("P"), { 240, 320 }, {});
    EXPECT_TRUE(pocket_only.is_loaded());
    EXPECT_FALSE(pocket_only.check_version(L"Meloran_1.00", { 240, 320 }));
}

TEST(SkinDevice, RaisedInputPanelShortensThePocketPcWorkAreaWhenAsked)
{
    setenv("CEHOST_DEVICE", "pocketpc", 1);
    setenv("CEHOST_SCREEN", "240x320", 1);
    Point origin;
    Point lowered;
    get_work_area(origin, lowered, true);
    EXPECT_EQ(origin, (Point { 0, 26 }));
    EXPECT_EQ(lowered, (Point { 240, 268 }));
    cehost::testing::set_sip(true);
    Point raised;
    get_work_area(origin, raised, true);
    // The panel's top edge, less the top bar.
    SIPINFO info {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(SHSipInfo(SPI_GETSIPINFO, 0, &info, 0));
    ASSERT_LT(info.rcVisibleDesktop.bottom, 320 - 26);
    EXPECT_EQ(raised, (Point { 240, static_cast<int>(info.rcVisibleDesktop.bottom) - 26 }));
    Point unasked;
    get_work_area(origin, unasked, false);
    EXPECT_EQ(unasked, (Point { 240, 268 }));
    // The skin chooses its variants by the area without the panel.
    Properties properties(write_skin("P"), { 240, 320 }, {});
    EXPECT_EQ(chosen_variant(properties), 1);
}

}
