/*
 * Provides the skin shared by the dialogs and runs the About form with it. The skin is made on
 * first demand and kept, so later calls only bring its language up to date.
 */
#include "player/Document.h"

#include "base/Paths.h"
#include "gui/forms/Form.h"
#include "gui/runtime/DeviceFacts.h"
#include "player/FormAbout.h"
#include "player/Language.h"

#include <windows.h>

bool Document::load_dialogs_skin(Form* form)
{
    if (!dialogs_skin)
        dialogs_skin = std::make_unique<Properties>(L"%app_path%/skins/settings/dialogs.skin", get_screen_size(), Point {});
    if (dialogs_skin->is_loaded()) {
        // Without this check a language chosen after the skin was made would never reach the
        // dialogs.
        if (get_file_title(dialogs_skin->get_language_path()) != language)
            apply_language(*dialogs_skin, language);
        return true;
    }
    MessageBoxW(form ? form->get_window() : nullptr, L"Skin failed to load, because memory is low", L"Meloran",
        MB_ICONWARNING);
    return false;
}

void Document::show_about(Form& owner)
{
    if (!load_dialogs_skin(&owner))
        return;
    FormAbout about(&owner, *dialogs_skin, L"FormAbout", L"Zarn Meloran v1.16");
    about.do_modal();
    save_settings();
}
