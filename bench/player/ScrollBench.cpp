// meloran-scroll-bench BUILD_DIR [FILES]
//
// The whole player, run from its WinMain in this process on a copy of the demo device
// (BUILD_DIR/device) whose saved folder holds FILES audio files (10,000 by default), headless,
// driven by the host's test driver: the time of each step through that list with the keys a
// person holds down, each step painted before the next. Down moves the selection a row (the list
// scrolls a row once the selection reaches its edge); Right moves it ten. A Smartphone unless
// CEHOST_DEVICE says otherwise: there the keys are how a person scrolls, and each step paints what a
// stylus drag on a Pocket PC paints.
#include "bench/common/BigFolder.h"
#include "gui/controls/ControlGrid.h"
#include "gui/forms/Form.h"
#include "host/testing/ScreenDriver.h"
#include "player/FormMain.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR command_line, int show);

namespace {

namespace fs = std::filesystem;
namespace driver = cehost::testing;

struct Steps {
    int count { 0 };
    double median_ms { 0 };
    double worst_ms { 0 };
    int first_row { 0 };
};

// Presses the key `count` times, each taken and painted before the next.
Steps time_keys(ControlGrid& list, WPARAM key, int count)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        const auto start = std::chrono::steady_clock::now();
        driver::press_key(key);
        driver::run_until_idle();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return { count, times[times.size() / 2], times.back(), list.first_row() };
}

}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: meloran-scroll-bench BUILD_DIR [FILES]\n");
        return 2;
    }
    const fs::path demo = fs::absolute(argv[1]) / "device";
    const int files = argc > 2 ? std::max(10, std::atoi(argv[2])) : 10000;
    if (!fs::exists(demo / "Program Files" / "Meloran")) {
        std::fprintf(stderr, "meloran-scroll-bench: build the demo-device target first\n");
        return 1;
    }
    std::string pattern = (fs::temp_directory_path() / "meloran-scroll-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 1;
    const fs::path root = pattern;
    fs::copy(demo, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    make_big_folder(root / "My Documents" / "Many", files);
    std::ofstream(root / "Program Files" / "Meloran" / "Settings.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Settings><Filelist SelectedPath=\"\\My Documents\\Many\\\"/>"
           "</Settings>\n";
    setenv("CEHOST_ROOT", root.c_str(), 1);
    setenv("CEHOST_DISPLAY", "headless", 1);
    setenv("CEHOST_AUDIO", "null", 1);
    setenv("CEHOST_DEVICE", "smartphone", 0);

    Steps rows, pages;
    int listed = 0;
    driver::run_when_idle({
        [&] {
            auto* form = dynamic_cast<FormMain*>(current_modal_form());
            auto* list = form ? dynamic_cast<ControlGrid*>(form->find_control(L"lstFiles")) : nullptr;
            if (list) {
                listed = list->row_count();
                list->take_focus();
                rows = time_keys(*list, VK_DOWN, 200);
                pages = time_keys(*list, VK_RIGHT, std::min(1000, listed / 10));
            }
            if (form)
                form->close();
        },
    });
    std::wstring line;
    WinMain(GetModuleHandleW(nullptr), nullptr, line.data(), SW_SHOW);
    driver::stop_idle_steps();
    fs::remove_all(root);
    if (listed == 0) {
        std::fprintf(stderr, "meloran-scroll-bench: the main form showed no list\n");
        return 1;
    }
    std::printf("scrolling a list of %d rows, each step painted: Down %.2f ms a row (worst %.2f, %d steps), Right "
                "%.2f ms ten rows (worst %.2f, %d steps, first row shown then %d)\n",
        listed, rows.median_ms, rows.worst_ms, rows.count, pages.median_ms, pages.worst_ms, pages.count,
        pages.first_row);
    return 0;
}
