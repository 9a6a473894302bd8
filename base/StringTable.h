#pragma once
#include <map>
#include <string>

// A key/value table read from text files. Each entry is a key token followed by its value up to
// the end of the line: "Key Text" or "Key= Text" (the value keeps the blank after "="); a key
// alone on its line takes the next non-blank line; "//" starts a comment line; a key that comes
// again replaces its value.
class StringTable {
public:
    StringTable() = default;
    explicit StringTable(const std::wstring& path);
    virtual ~StringTable() = default;

    // Adds the file's entries to those present. False when the file does not open.
    bool load(const std::wstring& path);
    void add_entries(const wchar_t* first, const wchar_t* last);
    // The stored value, or default_value; valid while the table and the default live.
    const std::wstring& get(const std::wstring& key, const std::wstring& default_value) const;

    std::map<std::wstring, std::wstring> entries;
    std::wstring path;
};
