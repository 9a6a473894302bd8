#pragma once

#include "gui/controls/ControlButtonBase.h"

// A button with a checked state that every click toggles, six more appearances ("Checked...") for
// the checked state and a text for each state. Raises on_selection_changed when the state
// changes. GUI thread only.
class ControlCheckBox : public ControlButtonBase {
public:
    ControlCheckBox(Container* owner, const std::wstring& id, ControlKind kind);

    bool is_checked() const { return checked; }
    const std::wstring& get_unchecked_text() const { return unchecked_text; }
    const std::wstring& get_checked_text() const { return checked_text; }

    ~ControlCheckBox() override;
    void reload() override;
    // Both states show the text.
    void set_text(const std::wstring& value) override;
    // Toggles first, so the click's listeners see the new state.
    void click(const ClickInfo& info) override;
    const ButtonAppearances& appearances() const override;

    virtual void set_checked(bool value);
    virtual void notify_checked();
    // Replaces the text of one state, then shows the current state's text.
    virtual void set_state_text(const std::wstring& value, bool for_checked);

private:
    // "Checked", the checked appearances and the two texts, from the displayed text and
    // "CheckedText"; nothing is told of it.
    void read_check_properties();
    void renew_behaviour();

    std::wstring unchecked_text;
    std::wstring checked_text;
    bool checked { false };
    ButtonAppearances checked_appearances;
};
