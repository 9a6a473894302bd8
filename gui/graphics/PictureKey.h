#pragma once

#include <string>
#include <tuple>

// Identifies one loaded image: ordered by scale, then base path, then name (case-sensitive).
struct PictureKey {
    std::wstring base_path;
    std::wstring name;
    int scale { 1 };

    friend bool operator<(const PictureKey& a, const PictureKey& b)
    {
        return std::tie(a.scale, a.base_path, a.name) < std::tie(b.scale, b.base_path, b.name);
    }
};
