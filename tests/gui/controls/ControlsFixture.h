#pragma once
// The world of the control tests: the test skin installed on the device, its Properties, a form of
// the skin whose events a Recorder keeps, and controls that journal what reaches them.
#include "gui/controls/ClickInfo.h"
#include "gui/controls/Container.h"
#include "gui/controls/Control.h"
#include "gui/controls/GridEvents.h"
#include "gui/forms/Form.h"
#include "gui/runtime/Application.h"
#include "gui/runtime/DeviceFacts.h"
#include "gui/skin/Properties.h"
#include "tests/gui/SkinOnDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// What reached the probes and the recorder, in order: "who what [details]".
using Journal = std::vector<std::wstring>;

inline std::wstring point_text(Point point)
{
    return std::to_wstring(point.x) + L"," + std::to_wstring(point.y);
}

inline std::wstring name_of(const Control* control)
{
    if (!control)
        return L"null";
    return control->get_id().empty() ? control->get_template_name() : control->get_id();
}

// A control that journals every operation the Container drives, and answers keys it is told to.
class Probe : public Control {
public:
    Probe(Container* owner, const std::wstring& name, Journal& journal, ControlKind kind = SKIN_CONTROL)
        : Control(owner, name, kind)
        , journal(journal)
    {
    }

    void on_focus_gained() override
    {
        note(L"focus_gained");
        Control::on_focus_gained();
    }
    void on_focus_lost() override
    {
        note(L"focus_lost");
        Control::on_focus_lost();
    }
    void on_visible_changed(bool visible) override { note(L"visible_changed " + std::to_wstring(visible)); }
    void on_enabled_changed(bool enabled) override { note(L"enabled_changed " + std::to_wstring(enabled)); }
    void paint(Canvas&, Point, Point) override { note(L"paint"); }
    void on_mouse_enter() override { note(L"enter"); }
    void on_mouse_move(Point point) override { note(L"move " + point_text(point)); }
    void on_mouse_leave() override { note(L"leave"); }
    void on_primary_down(Point point, bool double_tap) override { press(L"primary_down", point, double_tap); }
    void on_primary_up(Point point, bool double_tap) override { press(L"primary_up", point, double_tap); }
    void on_context_down(Point point, bool double_tap) override { press(L"context_down", point, double_tap); }
    void on_context_up(Point point, bool double_tap) override { press(L"context_up", point, double_tap); }
    void on_third_down(Point point, bool double_tap) override { press(L"third_down", point, double_tap); }
    void on_third_up(Point point, bool double_tap) override { press(L"third_up", point, double_tap); }
    void on_wheel(Point point, int amount) override { note(L"wheel " + point_text(point) + L" " + std::to_wstring(amount)); }
    bool on_char(const std::wstring& text) override
    {
        note(L"char " + text);
        return handles_keys;
    }
    bool on_key_down(KeyCode key) override
    {
        note(L"key_down " + std::to_wstring(key));
        return handles_keys;
    }
    bool on_key_up(KeyCode key) override
    {
        note(L"key_up " + std::to_wstring(key));
        return handles_keys;
    }
    void on_timer(int id) override { note(L"timer " + std::to_wstring(id)); }

    bool handles_keys { false };

private:
    void note(const std::wstring& what) { journal.push_back(name_of(this) + L" " + what); }
    void press(const wchar_t* what, Point point, bool double_tap)
    {
        note(std::wstring(what) + L" " + point_text(point) + (double_tap ? L" double" : L""));
    }

    Journal& journal;
};

// A panel as the framework builds one: a control that embeds a Container of a skin section, is the
// listener of that Container, lays it out over its own rectangle, passes it stylus and keys, is
// active while focused, and takes the focus itself when a child inside takes it.
class Nest : public Probe {
public:
    Nest(Container* owner, const std::wstring& name, const std::wstring& section, Journal& journal)
        : Probe(owner, name, journal)
        , inner(owner->get_host_form(), owner->get_properties(), section, SKIN_CONTROL, this)
    {
        apply_rect();
    }

    Container& container() { return inner; }

    void set_rect(Point position, Point size) override
    {
        Control::set_rect(position, size);
        inner.layout(position, size);
    }
    bool hit_test(Point point) override { return inner.hit_test(point); }
    void on_primary_down(Point point, bool double_tap) override { inner.on_primary_down(point, double_tap); }
    void on_primary_up(Point point, bool double_tap) override { inner.on_primary_up(point, double_tap); }
    bool on_key_down(KeyCode key) override { return inner.on_key_down(key); }
    void on_focus_gained() override
    {
        Probe::on_focus_gained();
        inner.set_active(true);
    }
    void on_focus_lost() override
    {
        Probe::on_focus_lost();
        inner.set_active(false);
    }
    void on_focus_request() override { take_focus(); }
    Container* inner_container() override { return &inner; }

private:
    Container inner;
};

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

// Keeps the events that reach the form's logic, with their senders.
class Recorder : public ControlListener {
public:
    explicit Recorder(Journal& journal)
        : journal(journal)
    {
    }

    void on_click(Control* sender, const ClickInfo* info) override
    {
        if (!info)
            return note(L"click", sender);
        journal.push_back(L"logic click " + name_of(sender) + L" at " + point_text(info->where)
            + (info->double_tap ? L" double" : L""));
    }
    void on_scroll(Control* sender) override { note(L"scroll", sender); }
    void on_command(std::wstring& command) override { journal.push_back(L"logic command " + command); }
    void on_slider_drag(Control* sender, double position) override
    {
        note(L"slider_drag " + std::to_wstring(position), sender);
    }
    void on_changed(Control* sender) override { note(L"changed", sender); }
    void on_text_changed(Control* sender) override { note(L"text_changed", sender); }
    void on_selection_changed(Control* sender) override { note(L"selection_changed", sender); }
    void on_highlight_changed(Control* sender) override { note(L"highlight_changed", sender); }
    void on_focus_request() override { journal.push_back(L"logic focus_request"); }
    void on_item_click(Control* sender, const CellClick& cell) override { note(L"item_click " + cell_text(cell), sender); }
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

// The device screen is chosen before the first question about the device.
struct Device {
    const char* kind;
    Point screen;
};

class ControlsTest : public ::testing::Test {
protected:
    // The skin at its scale for this screen, and its form (by default "FormTest" of the controls
    // skin) with the recorder as logic. The device kind is the test program's (see CMakeLists.txt)
    // unless a test names one.
    void start(Device device = { CONTROLS_TEST_DEVICE, { 240, 320 } }, const std::wstring& skin = L"controls.skin",
        const std::wstring& section = L"FormTest")
    {
        setenv("CEHOST_DEVICE", device.kind, 1);
        const std::string size = std::to_string(device.screen.x) + "x" + std::to_string(device.screen.y);
        setenv("CEHOST_SCREEN", size.c_str(), 1);
        Point origin;
        get_work_area(origin, work_area, false);
        screen = device.screen;
        application = std::make_unique<Application>(GetModuleHandleW(nullptr));
        properties = install_skin(CONTROL_FIXTURES, skin, device.screen);
        ASSERT_TRUE(properties->is_loaded());
        form = std::make_unique<Form>(nullptr, *properties, section, &recorder);
    }

    void TearDown() override
    {
        form.reset();
        properties.reset();
        application.reset();
    }

    Point screen;
    Point work_area;
    Journal journal;
    Recorder recorder { journal };
    std::unique_ptr<Application> application;
    std::unique_ptr<Properties> properties;
    std::unique_ptr<Form> form;
};

// Three probes a, b and c on the form, registered in that order and destroyed before it.
class ThreeProbes : public ControlsTest {
protected:
    void make_probes()
    {
        a = std::make_unique<Probe>(form.get(), L"a", journal);
        b = std::make_unique<Probe>(form.get(), L"b", journal);
        c = std::make_unique<Probe>(form.get(), L"c", journal);
    }

    void TearDown() override
    {
        c.reset();
        b.reset();
        a.reset();
        ControlsTest::TearDown();
    }

    std::unique_ptr<Probe> a;
    std::unique_ptr<Probe> b;
    std::unique_ptr<Probe> c;
};
