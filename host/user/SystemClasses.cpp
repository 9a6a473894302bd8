/*
 * Registers the host's four window classes exactly once per process, however many threads or calls
 * ask.
 */
#include "host/user/SystemClasses.h"

#include <mutex>

namespace cehost::user {

void register_system_classes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        register_edit_class();
        register_menu_bar_class();
        register_message_box_class();
        register_popup_class();
    });
}

}
