/*
 * Loads the forms skin and supplies a control and a form that stand in for real ones and keep a
 * record of the calls they receive. Handlers append to public vectors or bump counters, which a
 * test reads directly. Other public members work the opposite way: the test sets them beforehand
 * to choose an answer or to run code of its own inside a handler.
 */
#pragma once
// Forms for these tests come from the skin tests/gui/forms/skins/forms.skinsrc, compiled by skinc;
// their controls are made by code and record what reaches them.
#include "gui/controls/Control.h"
#include "gui/forms/Form.h"
#include "gui/forms/FormImpl.h"
#include "gui/graphics/Canvas.h"
#include "gui/runtime/Application.h"
#include "gui/runtime/DeviceFacts.h"
#include "gui/skin/Properties.h"
#include "tests/gui/SkinOnDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The check is non-fatal: a skin that fails to load marks the test failed, but the properties are
// still returned and the test runs on.
inline std::unique_ptr<Properties> load_form_skin()
{
    auto properties = install_skin(FORMS_FIXTURES, L"forms.skin");
    EXPECT_TRUE(properties->is_loaded());
    return properties;
}

// A control made by code that paints a solid colour and records its input.
class ProbeControl : public Control {
public:
    ProbeControl(Container* owner, const std::wstring& name, Point position, Point size,
        ControlKind kind = PLAIN_CONTROL)
        : Control(owner, name, kind)
    {
        // A skin control takes its rectangle from the skin.
        if (kind == PLAIN_CONTROL)
            set_design_rect(position, size);
    }

    // Both point arguments are ignored: each call fills the control's whole rectangle and counts
    // once, however little needs repainting.
    void paint(Canvas& canvas, Point, Point) override
    {
        ++paints;
        canvas.fill(get_position(), get_size(), colour);
    }
    bool has_gestures_at(Point) override { return gestures; }
    // Only x decides: { 30, 0 } is returned as it stands, while { 0, 30 } falls back to the base
    // class's size.
    Point preferred_size() const override { return preferred.x ? preferred : Control::preferred_size(); }

    void on_primary_down(Point point, bool double_tap) override { record("primary down", point, double_tap); }
    void on_primary_up(Point point, bool double_tap) override
    {
        record("primary up", point, double_tap);
        // Runs after the release is recorded, so the callback already finds it in presses.
        if (then_on_release)
            then_on_release();
    }
    void on_context_down(Point point, bool double_tap) override { record("context down", point, double_tap); }
    void on_context_up(Point point, bool double_tap) override { record("context up", point, double_tap); }
    bool on_char(const std::wstring& text) override
    {
        chars.push_back(text);
        // The text is recorded whichever answer the test has chosen.
        return chars_handled;
    }
    bool on_key_down(KeyCode key) override
    {
        keys_down.push_back(key);
        return true;
    }
    void on_timer(int id) override { timers.push_back(id); }
    void on_command(std::wstring& command) override { commands.push_back(command); }
    void on_focus_gained() override
    {
        ++focus_gained;
        // The base handler still runs, so counting does not replace Control's own focus handling.
        Control::on_focus_gained();
    }
    void on_focus_lost() override
    {
        ++focus_lost;
        Control::on_focus_lost();
    }

    struct Press {
        std::string what;
        Point point;
        bool double_tap;
        // Lets a test compare a whole vector of presses at once, member by member.
        friend bool operator==(const Press&, const Press&) = default;
    };

    Color colour { 0, 0, 255, 255 };
    bool gestures { false };
    bool chars_handled { true };
    Point preferred;
    std::function<void()> then_on_release;
    std::vector<Press> presses;
    std::vector<std::wstring> chars;
    std::vector<KeyCode> keys_down;
    std::vector<int> timers;
    std::vector<std::wstring> commands;
    int paints { 0 };
    int focus_gained { 0 };
    int focus_lost { 0 };

private:
    void record(const char* what, Point point, bool double_tap) { presses.push_back({ what, point, double_tap }); }
};

// GoogleTest finds this by argument-dependent lookup and prints a failed comparison readably, for
// example "primary up (15, 20) double".
inline void PrintTo(const ProbeControl::Press& press, std::ostream* out)
{
    *out << press.what << " (" << press.point.x << ", " << press.point.y << ")" << (press.double_tap ? " double" : "");
}

// A form whose own operations can be scripted and are recorded.
class ProbeForm : public Form {
public:
    ProbeForm(Form* parent, Properties& properties, const std::wstring& section)
        : Form(parent, properties, section, nullptr)
    {
    }

    void on_timer(int id) override
    {
        // The base handler goes first, so the scripted action sees the form after its own timer
        // work.
        Form::on_timer(id);
        if (on_timer_action)
            on_timer_action();
    }
    bool can_close() override { return closable; }
    void on_other_instance_started(const std::wstring& command_line) override
    {
        command_lines.push_back(command_line);
    }
    // Form's own handler is not called: the command is only copied to the list and left unchanged
    // for the caller.
    void on_command(std::wstring& command) override { commands.push_back(command); }

    bool closable { true };
    std::function<void()> on_timer_action;
    std::vector<std::wstring> command_lines;
    std::vector<std::wstring> commands;
};

// In screen coordinates, so the width is right minus left.
inline RECT window_rect_of(const Form& form)
{
    RECT rect {};
    GetWindowRect(form.get_window(), &rect);
    return rect;
}
