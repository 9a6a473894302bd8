/*
 * Maps case through two arrays built at compile time, one for each direction. They start as
 * identity and are then overwritten pair by pair; code units beyond the table are returned
 * unchanged. Both the comparison and the Char functions go one unit at a time, so conversion never
 * changes the length of a text.
 */
#include "host/kernel/CaseTable.h"

#include <windows.h>

#include <array>

namespace cehost {

namespace {

constexpr unsigned table_size = 0x530;

struct CaseTable {
    std::array<char16_t, table_size> lower {};
    std::array<char16_t, table_size> upper {};

    constexpr void pair(unsigned capital, unsigned small)
    {
        lower[capital] = char16_t(small);
        upper[small] = char16_t(capital);
    }
    constexpr void offset_range(unsigned first, unsigned last, unsigned offset)
    {
        for (unsigned c = first; c <= last; ++c)
            pair(c, c + offset);
    }
    // A capital letter on every second code point from `first`, each followed by its small letter.
    constexpr void alternating(unsigned first, unsigned last)
    {
        // `last` is the final small letter, not a capital; 0x139 to 0x148 ends with the pair
        // 0x147, 0x148.
        for (unsigned c = first; c < last; c += 2)
            pair(c, c + 1);
    }
};

constexpr CaseTable build_case_table()
{
    CaseTable t;
    for (unsigned c = 0; c < table_size; ++c) {
        t.lower[c] = char16_t(c);
        t.upper[c] = char16_t(c);
    }
    t.offset_range('A', 'Z', 0x20);
    // 0xD7 is left out, as it is the multiplication sign and 0xF7 the division sign, not a letter
    // pair.
    t.offset_range(0xC0, 0xD6, 0x20);
    t.offset_range(0xD8, 0xDE, 0x20);
    t.pair(0x178, 0xFF);
    t.alternating(0x100, 0x12F);
    // One-way mappings: pair() would also overwrite the entries of plain 'i' and 'I', which must
    // keep mapping to each other.
    t.lower[0x130] = u'i';
    t.upper[0x131] = u'I';
    t.alternating(0x132, 0x137);
    // Capitals sit on odd code points from here to 0x147, so the range cannot be joined with the
    // one before.
    t.alternating(0x139, 0x148);
    t.alternating(0x14A, 0x177);
    t.alternating(0x179, 0x17E);
    t.pair(0x386, 0x3AC);
    t.offset_range(0x388, 0x38A, 0x25);
    t.pair(0x38C, 0x3CC);
    t.offset_range(0x38E, 0x38F, 0x3F);
    t.offset_range(0x391, 0x3A1, 0x20);
    t.offset_range(0x3A3, 0x3AB, 0x20);
    // Final sigma shares its capital with 0x3C3, which stays the small form of 0x3A3. equal_folded
    // compares small forms and so holds 0x3C2 and 0x3A3 to be different.
    t.upper[0x3C2] = 0x3A3;
    t.offset_range(0x400, 0x40F, 0x50);
    t.offset_range(0x410, 0x42F, 0x20);
    t.alternating(0x460, 0x481);
    t.alternating(0x48A, 0x4BF);
    t.pair(0x4C0, 0x4CF);
    t.alternating(0x4C1, 0x4CE);
    t.alternating(0x4D0, 0x52F);
    return t;
}

constexpr CaseTable case_table = build_case_table();

}

wchar_t fold_lower(wchar_t c)
{
    return unsigned(c) < table_size ? wchar_t(case_table.lower[unsigned(c)]) : c;
}

wchar_t fold_upper(wchar_t c)
{
    return unsigned(c) < table_size ? wchar_t(case_table.upper[unsigned(c)]) : c;
}

bool equal_folded(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && fold_lower(a[i]) != fold_lower(b[i]))
            return false;
    }
    return true;
}

}

DWORD CharLowerBuffW(LPWSTR lpsz, DWORD cchLength)
{
    if (!lpsz)
        return 0;
    for (DWORD i = 0; i < cchLength; ++i)
        lpsz[i] = cehost::fold_lower(lpsz[i]);
    return cchLength;
}

DWORD CharUpperBuffW(LPWSTR lpsz, DWORD cchLength)
{
    if (!lpsz)
        return 0;
    for (DWORD i = 0; i < cchLength; ++i)
        lpsz[i] = cehost::fold_upper(lpsz[i]);
    return cchLength;
}

// A pointer whose high bits are clear is a single character to convert, as on the device.
LPWSTR CharLowerW(LPWSTR lpsz)
{
    // Null counts as character 0 here and comes back as null without being read.
    if (IS_INTRESOURCE(lpsz))
        return reinterpret_cast<LPWSTR>(ULONG_PTR(cehost::fold_lower(wchar_t(ULONG_PTR(lpsz)))));
    for (LPWSTR p = lpsz; *p; ++p)
        *p = cehost::fold_lower(*p);
    return lpsz;
}

LPWSTR CharUpperW(LPWSTR lpsz)
{
    if (IS_INTRESOURCE(lpsz))
        return reinterpret_cast<LPWSTR>(ULONG_PTR(cehost::fold_upper(wchar_t(ULONG_PTR(lpsz)))));
    for (LPWSTR p = lpsz; *p; ++p)
        *p = cehost::fold_upper(*p);
    return lpsz;
}
