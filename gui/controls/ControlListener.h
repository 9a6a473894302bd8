#pragma once

#include "gui/controls/Forward.h"

#include <string>

// The events of the framework, with which every Control, Container and Form begins. A control
// raises an event by calling it on itself; Control passes it to its owner Container, the Container
// to its listener, so it climbs to the code that cares, and any class on the way may handle it by
// overriding the operation. Events are fire-and-forget. A plain listener ignores every event; the
// reserved slots have no source and answer 0.
class ControlListener {
public:
    virtual void on_click(Control* sender, const ClickInfo* info);
    virtual int on_reserved_1(void*, void*);
    virtual void on_item_click(Control* sender, const CellClick& cell);
    virtual int on_reserved_3(void*, void*);
    virtual void on_item_context_click(Control* sender, const CellClick& cell);
    virtual int on_reserved_5(void*, void*);
    virtual int on_reserved_6(void*, void*);
    virtual int on_reserved_7(void*, void*);
    virtual int on_reserved_8(void*, void*);
    virtual void on_cell_edited(Control* sender, const CellEdit& edit);
    virtual int on_reserved_10(void*, void*);
    virtual int on_reserved_11(void*, void*);
    virtual void on_scroll(Control* sender);
    virtual void on_command(std::wstring& command);
    // position in [0, 1]
    virtual void on_slider_drag(Control* sender, double position);
    virtual void on_changed(Control* sender);
    virtual void on_text_changed(Control* sender);
    virtual void on_header_click(Control* sender, const HeaderClick& header);
    virtual void on_header_context_click(Control* sender, const HeaderClick& header);
    virtual void on_selection_changed(Control* sender);
    virtual void on_highlight_changed(Control* sender);
    // A child of a Container took the focus; panels pass it on so the focus chain reaches the form.
    virtual void on_focus_request();
    virtual void on_menu_popup(MenuItem& item);
    virtual int on_reserved_23(void*, void*);

protected:
    ControlListener() = default;
    ControlListener(const ControlListener&) = default;
    ControlListener& operator=(const ControlListener&) = default;
    // Listeners are never deleted through this interface.
    ~ControlListener() = default;
};
