#pragma once
// The world of the file list, panel and About tests: a Document, the views skin installed on the
// device with its form "FormViews" (a file list and the display panel) whose logic journals what
// reaches it, and the screen's pixels and points in form coordinates.
#include "PlayerTestSupport.h"

#include "gui/controls/Control.h"
#include "gui/controls/ControlSliderBase.h"
#include "gui/forms/Form.h"
#include "gui/runtime/Application.h"
#include "gui/runtime/DeviceFacts.h"
#include "gui/skin/Properties.h"
#include "host/testing/Clock.h"
#include "host/testing/DeviceFolders.h"
#include "host/testing/ScreenDriver.h"
#include "player/Document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using Journal = std::vector<std::wstring>;

// A file the build made, copied into a device folder.
inline void install_fixture(const std::string& host_file, const std::wstring& device_folder)
{
    namespace fs = std::filesystem;
    make_device_folder(device_folder);
    const fs::path folder = cehost::testing::host_path(device_folder);
    fs::copy_file(host_file, folder / fs::path(host_file).filename(), fs::copy_options::overwrite_existing);
}

// The form's logic: commands, slider requests (which it grants, as the main form does) and
// changes, each with the clock's time for the requests.
class Logic : public ControlListener {
public:
    void on_command(std::wstring& command) override { journal.push_back(L"command " + command); }
    void on_slider_drag(Control* sender, double position) override
    {
        journal.push_back(L"drag " + sender->get_id() + L" " + std::to_wstring(position) + L" at "
            + std::to_wstring(GetTickCount()));
        static_cast<ControlSliderBase*>(sender)->set_position(position);
    }
    void on_changed(Control* sender) override { journal.push_back(L"changed " + sender->get_id()); }
    void on_selection_changed(Control* sender) override { journal.push_back(L"selection " + sender->get_id()); }

    // The lines that begin with the prefix; every line is forgotten.
    std::vector<std::wstring> take(const std::wstring& prefix = L"")
    {
        std::vector<std::wstring> out;
        for (const std::wstring& line : journal)
            if (line.compare(0, prefix.size(), prefix) == 0)
                out.push_back(line);
        journal.clear();
        return out;
    }

    Journal journal;
};

class ViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cehost::testing::use_manual_clock(1000);
        make_app_folder();
        application = std::make_unique<Application>(GetModuleHandleW(nullptr));
        document = std::make_unique<Document>();
    }

    // The views skin and its form; controls are made by the test with the form as owner.
    void start_form()
    {
        for (const char* name : { "views.skin", "views-reloaded.skin", "white.bmp", "yellow.bmp", "grey.bmp", "red.bmp",
                 "blue.bmp", "lime.bmp", "icon_up.bmp", "icon_folder.bmp", "icon_audio.bmp" })
            install_fixture(std::string(VIEWS_FIXTURES) + "/" + name, L"\\Skins");
        Point origin;
        Point work_area;
        get_work_area(origin, work_area, false);
        skin = std::make_unique<Properties>(L"\\Skins\\views.skin", get_screen_size(), work_area);
        ASSERT_TRUE(skin->is_loaded());
        form = std::make_unique<Form>(nullptr, *skin, L"FormViews", &logic);
        cehost::testing::run_until_idle();
    }

    // Runs the form's own message loop, as the form's place on the screen needs it, with the steps
    // inside; then the form closes. A key pressed in a step reaches the controls through that loop,
    // so the step after it sees what it did.
    void run_modal(std::vector<std::function<void()>> steps)
    {
        steps.push_back([this] { form->close(); });
        cehost::testing::run_when_idle(steps);
        form->do_modal();
        EXPECT_FALSE(cehost::testing::idle_budget_exhausted());
        cehost::testing::stop_idle_steps();
    }

    void TearDown() override
    {
        form.reset();
        skin.reset();
        document.reset();
        application.reset();
    }

    // Screen points and pixels of form points, after every pending paint.
    Point screen_point(Point at) const
    {
        RECT window {};
        GetWindowRect(form->get_window(), &window);
        return Point { window.left, window.top } + at;
    }
    uint32_t pixel(Point at)
    {
        cehost::testing::run_until_idle();
        const Point screen = screen_point(at);
        return cehost::testing::screen_pixel(screen.x, screen.y);
    }
    void tap(Point at)
    {
        const Point screen = screen_point(at);
        cehost::testing::tap(screen.x, screen.y);
        cehost::testing::run_until_idle();
    }

    Logic logic;
    std::unique_ptr<Application> application;
    std::unique_ptr<Document> document;
    std::unique_ptr<Properties> skin;
    std::unique_ptr<Form> form;
};

constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t yellow = 0xFFFF00;
constexpr uint32_t red = 0xFF0000;
constexpr uint32_t blue = 0x0000FF;
constexpr uint32_t lime = 0x00FF00;
