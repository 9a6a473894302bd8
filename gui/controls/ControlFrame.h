#pragma once

#include "gui/controls/Control.h"

#include <string>
#include <vector>

// The skin's text label ("Auto.Frame"): a picture with a text over it inside two borders, on one
// line or broken at spaces and forced breaks, shortened with an ellipsis when asked, and measured
// so that a container can grow around it. Never focusable, never hit: taps go to what lies
// beneath. GUI thread only.
class ControlFrame : public Control {
public:
    ControlFrame(Container* owner, const std::wstring& name, ControlKind kind);

    // Breaks and repaints only when the text changes.
    void set_text(const std::wstring& value);
    const std::wstring& get_text() const { return text; }
    const Font& get_font() const { return font; }
    const std::vector<std::wstring>& get_lines() const { return lines; }
    // The broken text's extent plus the borders (the lines count only with "AutoSize").
    Point get_text_size() const { return text_size; }

    ~ControlFrame() override;
    void paint(Canvas& canvas, Point area_origin, Point area_size) override;
    bool hit_test(Point point) override;
    // Breaks the text again, also for the same rectangle.
    void set_rect(Point position, Point size) override;
    Point preferred_size() const override;
    void reload() override;

    virtual void layout_text(const std::wstring& value);

private:
    void read_frame_properties();
    void paint_one_line(Canvas& canvas, Color colour);
    void paint_lines(Canvas& canvas, Color colour);

    Point border_min;
    Point border_max;
    Picture picture;
    Font font;
    Color colour_normal;
    Color colour_disabled;
    std::wstring text;
    int h_alignment { 1 };
    int v_alignment { 1 };
    Point text_size;
    std::vector<std::wstring> lines;
    // A forced line break written inside a text: backslash and n.
    const std::wstring break_text { L"\\n" };
    bool wrap { false };
    bool auto_size { false };
    bool ellipsis { false };
};
