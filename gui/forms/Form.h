#pragma once

#include "gui/controls/Container.h"
#include "gui/forms/LiveForms.h"
#include "gui/graphics/Picture.h"
#include "gui/graphics/Point.h"
#include "gui/menus/MenuEntryList.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class Control;
class FormImpl;
class Properties;

// The base of every window of a skinned program: a Container of skin controls shown in its own
// native window, placed by the skin, run modally, with the form-wide services its controls use
// (window timers, message boxes, the dirty rectangle, the main menu). GUI thread only.
class Form : public Container, public LiveForm {
public:
    // A form with a parent gets a popup window owned by the parent's window.
    Form(Form* parent, Properties& properties, const std::wstring& section, ControlListener* listener);
    ~Form() override;

    // Runs the form until it is closed.
    void do_modal();
    // Asks the window to close; can_close decides.
    void close();

    // A window timer; ids are shared by all forms and start at 1.
    int set_timer(double seconds);
    // Id 0 does nothing.
    void kill_timer(int id);
    int message_box(const std::wstring& caption, const std::wstring& text);

    void invalidate_rect(Point origin, Point size);
    void reset_back_buffer();

    Point get_window_position() const;
    void place_window(Point position, Point size);

    // One main menu per form; a second one, or unregistering another, is fatal.
    void register_menu_main(Control& menu);
    void unregister_menu_main(Control& menu);
    Control* get_menu_main() const { return main_menu; }
    void invalidate_menus();

    bool is_full_screen() const { return full_screen; }
    bool is_modal() const { return modal; }
    Form* get_parent() const { return parent; }
    HWND get_window() const;
    FormImpl& get_impl() const { return *impl; }
    const Picture& get_background() const { return background; }

    // Every live form, in order of construction.
    static std::vector<LiveForm*>& get_forms() { return live_forms(); }

    Properties* form_properties() const override { return get_properties(); }
    HWND form_window() const override { return get_window(); }
    void reload() override;

    virtual void on_activate() {}
    virtual void on_deactivate() {}
    // Places the window by the skin's start-position modes.
    virtual void update_position();
    virtual bool can_close() { return true; }
    virtual void on_other_instance_started(const std::wstring& command_line);
    // A picture of the skin did not load: the report climbs to the top-level form, which tells the
    // user once, and every modal form on the way closes.
    virtual void on_picture_failed_to_load(const Picture& picture);

    // The menu entries of the form's controls, from which its menu bar is built.
    MenuEntryList menu_entries { *this };

protected:
    // Applied while the form runs; a derived form sets it before running.
    bool full_screen { false };

private:
    void read_properties();

    std::unique_ptr<FormImpl> impl;
    bool modal { false };
    Form* parent { nullptr };
    Control* main_menu { nullptr };
    Picture background;
    int start_position { 0 };
    int start_position_x { 0 };
    int start_position_y { 0 };
};

// The form of the innermost modal loop; null before the first.
Form* current_modal_form();
