/*
 * Tests the name itself as a path first, so an existing file wins over a language of that name.
 */
#include "player/Language.h"

#include "base/FileInfo.h"
#include "gui/skin/Properties.h"

void apply_language(Properties& skin, const std::wstring& name)
{
    std::wstring file = name;
    if (!FileInfo(file).exists()) {
        file = L"%app_path%/" + name + L".lng";
        if (!FileInfo(file).exists())
            file = L"%app_path%/English.lng";
    }
    skin.load_language(file);
}
