#pragma once
#include <string>

// Where an audiobook file was left, in the units of that file's reader.
struct Bookmark {
    std::wstring path;
    int position { 0 };
};
