/*
 * Chooses the menu bar implementation by device kind; the caller gets a newly allocated object.
 */
#include "gui/menus/MenuManager.h"

#include "gui/menus/MenuManagerImplPocket.h"
#include "gui/menus/MenuManagerImplSmartphone.h"
#include "gui/runtime/DeviceFacts.h"

MenuManager* create_menu_manager()
{
    if (is_smartphone())
        return new MenuManagerImplSmartphone();
    return new MenuManagerImplPocket(has_soft_keys());
}
