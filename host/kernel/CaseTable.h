#pragma once
// The device's fixed case mapping (Latin-1, Latin Extended-A, Greek, Cyrillic), independent of any
// C locale. File name lookup folds with the same table as CharLowerBuffW.
#include <string_view>

namespace cehost {

wchar_t fold_lower(wchar_t c);
wchar_t fold_upper(wchar_t c);
bool equal_folded(std::wstring_view a, std::wstring_view b);

}
