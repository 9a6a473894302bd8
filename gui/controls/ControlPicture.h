#pragma once

#include "gui/controls/ControlButton.h"

// One skin picture inside the rectangle ("Auto.Picture"), scaled down uniformly when larger (never
// enlarged) and aligned on both axes. A passive image: never focusable, never hit, none of the
// button's looks; as a button it still clicks itself on a command with its own id.
class ControlPicture : public ControlButton {
public:
    ControlPicture(Container* owner, const std::wstring& name, ControlKind kind);

    // Shares the cached image and repaints.
    void set_picture(const Picture& value);
    const Picture& get_picture() const { return picture; }

    ~ControlPicture() override;
    void paint(Canvas& canvas, Point area_origin, Point area_size) override;
    bool hit_test(Point point) override;
    void reload() override;

private:
    void read_picture_properties();

    Picture picture;
    int h_alignment { 1 };
    int v_alignment { 1 };
};
