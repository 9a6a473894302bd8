#pragma once
#include "base/DirectoryVisitor.h"

#include <string>

// Calls on_folder for every storage card (a root folder marked as temporary), except the card
// that holds My Documents. Always true.
bool find_drives(DirectoryVisitor& visitor);
// Creates every missing folder of the expanded path, logging each level.
void create_directories(const std::wstring& path);
bool execute_file(const std::wstring& file, const std::wstring& parameters);
void open_url(const std::wstring& url);
