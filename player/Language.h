#pragma once
#include <string>

class Properties;

// Loads the language file that a language name chooses into the skin: the name itself when it
// names a file, else "%app_path%/" name ".lng", else "%app_path%/English.lng".
void apply_language(Properties& skin, const std::wstring& name);
