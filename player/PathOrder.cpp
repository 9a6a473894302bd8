#include "player/PathOrder.h"

#include "base/Paths.h"

#include <string_view>

PathKey path_key(const std::wstring& path)
{
    PathKey key;
    key.form = normalize_path(strip_trailing_slash(expand_path(path)));
    key.directory = get_directory(key.form).size();
    return key;
}

// Both forms are expanded, lower-cased and use "\" only, and a directory part ends in its
// separator, so one is a path prefix of the other exactly when it begins the other.
bool path_key_order(const PathKey& a, const PathKey& b)
{
    std::wstring_view da(a.form.data(), a.directory);
    std::wstring_view db(b.form.data(), b.directory);
    if (da == db)
        return a.form < b.form;
    if (db.starts_with(da))
        return true;
    if (da.starts_with(db))
        return false;
    return a.form < b.form;
}

bool path_order(const std::wstring& a, const std::wstring& b)
{
    return path_key_order(path_key(a), path_key(b));
}
