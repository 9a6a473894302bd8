/*
 * Fills a map from key to text out of a text file and answers lookups from it. load reads the
 * whole file and add_entries parses it, taking each value up to the end of its line. Loading again
 * adds to the map, and a repeated key keeps its latest value.
 */
#include "base/StringTable.h"

#include "base/File.h"
#include "base/Text.h"
#include "base/TextFile.h"

#include <climits>

namespace {

bool is_line_end(wchar_t c)
{
    return c == L'\r' || c == L'\n';
}

const wchar_t* find_line_end(const wchar_t* first, const wchar_t* last)
{
    while (first != last && !is_line_end(*first))
        ++first;
    return first;
}

}

StringTable::StringTable(const std::wstring& path)
    : path(path)
{
    load(path);
}

bool StringTable::load(const std::wstring& path)
{
    File file(path, File::READ);
    if (!file.is_open())
        return false;
    std::wstring text = read_wide_text(file, INT_MAX);
    add_entries(text.data(), text.data() + text.size());
    this->path = path;
    return true;
}

void StringTable::add_entries(const wchar_t* first, const wchar_t* last)
{
    std::wstring key;
    const wchar_t* p = first;
    while ((p = skip_spaces(p, last)) != last) {
        const wchar_t* token_end = read_token(key, p, last);
        if (key.size() >= 2 && key[0] == L'/' && key[1] == L'/') {
            p = find_line_end(token_end, last);
            continue;
        }
        const wchar_t* value_start;
        // A token ending in "=" loses that sign and its value starts right behind it; after other
        // tokens the spaces are skipped first.
        if (key.back() == L'=') {
            key.pop_back();
            value_start = token_end;
        } else {
            value_start = skip_spaces(token_end, last);
        }
        p = find_line_end(value_start, last);
        if (!key.empty())
            entries[key] = std::wstring(value_start, p);
    }
}

// The result may refer to default_value itself, so that argument must outlive the use of the
// result.
const std::wstring& StringTable::get(const std::wstring& key, const std::wstring& default_value) const
{
    auto found = entries.find(key);
    return found == entries.end() ? default_value : found->second;
}
