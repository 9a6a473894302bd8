#pragma once
// The window classes the host provides: "edit", the menu bar, the message box and the popup menu.
namespace cehost::user {

void register_system_classes();
void register_edit_class();
void register_menu_bar_class();
void register_message_box_class();
void register_popup_class();

}
