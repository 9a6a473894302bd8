#pragma once
// The world of the slider, scroll-bar and grid tests: the widgets skin on the device, a form of it
// whose logic journals every event with its sender, and the screen pixel at a form point.
#include "ControlsFixture.h"

#include "gui/controls/GridEvents.h"
#include "host/testing/ScreenDriver.h"

#include <cstdint>

constexpr uint32_t blue = 0x0000FF;
constexpr uint32_t lime = 0x00FF00;
constexpr uint32_t red = 0xFF0000;
constexpr uint32_t yellow = 0xFFFF00;

inline std::wstring cell_text(const CellClick& cell)
{
    return std::to_wstring(cell.column) + L"," + std::to_wstring(cell.row) + L" at " + point_text(cell.offset) + L" "
        + point_text(cell.where) + (cell.double_tap ? L" double" : L"");
}

inline std::wstring header_text(const HeaderClick& header)
{
    return std::to_wstring(header.column) + L" at " + point_text(header.offset) + L" " + point_text(header.where)
        + (header.double_tap ? L" double" : L"");
}

// The recorder, with the grid's events too.
class WidgetRecorder : public Recorder {
public:
    explicit WidgetRecorder(Journal& journal)
        : Recorder(journal)
        , journal(journal)
    {
    }

    void on_item_click(Control* sender, const CellClick& cell) override
    {
        note(L"item_click " + cell_text(cell), sender);
    }
    void on_item_context_click(Control* sender, const CellClick& cell) override
    {
        note(L"item_context_click " + cell_text(cell), sender);
    }
    void on_header_click(Control* sender, const HeaderClick& header) override
    {
        note(L"header_click " + header_text(header), sender);
    }
    void on_header_context_click(Control* sender, const HeaderClick& header) override
    {
        note(L"header_context_click " + header_text(header), sender);
    }
    void on_cell_edited(Control* sender, const CellEdit& edit) override
    {
        note(L"cell_edited " + std::to_wstring(edit.column) + L"," + std::to_wstring(edit.row)
                + (edit.committed ? L" committed" : L""),
            sender);
    }

private:
    void note(const std::wstring& what, Control* sender) { journal.push_back(L"logic " + what + L" " + name_of(sender)); }

    Journal& journal;
};

class WidgetsTest : public ::testing::Test {
protected:
    // The form "Widgets" at scale 1 on the test program's device kind (see CMakeLists.txt).
    void start()
    {
        setenv("CEHOST_DEVICE", CONTROLS_TEST_DEVICE, 1);
        setenv("CEHOST_SCREEN", "240x320", 1);
        namespace fs = std::filesystem;
        const fs::path root = cehost::testing::device_root();
        for (const char* file : { "widgets.skin", "blue.bmp", "lime.bmp", "red.bmp", "yellow.bmp" })
            fs::copy_file(fs::path(CONTROL_FIXTURES) / file, root / file, fs::copy_options::overwrite_existing);
        Point origin;
        Point work_area;
        get_work_area(origin, work_area, false);
        application = std::make_unique<Application>(GetModuleHandleW(nullptr));
        properties = std::make_unique<Properties>(L"\\widgets.skin", Point { 240, 320 }, work_area);
        ASSERT_TRUE(properties->is_loaded());
        form = std::make_unique<Form>(nullptr, *properties, L"Widgets", &recorder);
        RECT window {};
        GetWindowRect(form->get_window(), &window);
        window_origin = { window.left, window.top };
    }

    void TearDown() override
    {
        form.reset();
        properties.reset();
        application.reset();
    }

    // What the screen shows at a form point, after every pending paint.
    uint32_t pixel(Point at)
    {
        cehost::testing::run_until_idle();
        return cehost::testing::screen_pixel(window_origin.x + at.x, window_origin.y + at.y);
    }

    Point screen_point(Point at) const { return window_origin + at; }

    Journal journal;
    WidgetRecorder recorder { journal };
    std::unique_ptr<Application> application;
    std::unique_ptr<Properties> properties;
    std::unique_ptr<Form> form;
    Point window_origin;
};
