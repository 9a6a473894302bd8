/*
 * Gives every event an empty default, so a class overrides only the events it handles and the
 * others end here without effect.
 */
#include "gui/controls/ControlListener.h"

void ControlListener::on_click(Control*, const ClickInfo*) { }
// The reserved operations keep their places among the virtual functions, whose order follows the
// declarations; taking one out would shift all that come after it.
int ControlListener::on_reserved_1(void*, void*) { return 0; }
void ControlListener::on_item_click(Control*, const CellClick&) { }
int ControlListener::on_reserved_3(void*, void*) { return 0; }
void ControlListener::on_item_context_click(Control*, const CellClick&) { }
int ControlListener::on_reserved_5(void*, void*) { return 0; }
int ControlListener::on_reserved_6(void*, void*) { return 0; }
int ControlListener::on_reserved_7(void*, void*) { return 0; }
int ControlListener::on_reserved_8(void*, void*) { return 0; }
void ControlListener::on_cell_edited(Control*, const CellEdit&) { }
int ControlListener::on_reserved_10(void*, void*) { return 0; }
int ControlListener::on_reserved_11(void*, void*) { return 0; }
void ControlListener::on_scroll(Control*) { }
// The string comes as a changeable reference, so an override can alter the sender's text; this
// default leaves it as it was.
void ControlListener::on_command(std::wstring&) { }
void ControlListener::on_slider_drag(Control*, double) { }
void ControlListener::on_changed(Control*) { }
void ControlListener::on_text_changed(Control*) { }
void ControlListener::on_header_click(Control*, const HeaderClick&) { }
void ControlListener::on_header_context_click(Control*, const HeaderClick&) { }
void ControlListener::on_selection_changed(Control*) { }
void ControlListener::on_highlight_changed(Control*) { }
void ControlListener::on_focus_request() { }
void ControlListener::on_menu_popup(MenuItem&) { }
int ControlListener::on_reserved_23(void*, void*) { return 0; }
