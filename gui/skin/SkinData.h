#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class SkinDataResult { read, archive_entry_short, file_short };

// The bytes of a skin as the device finds them: the first entry with the extension "skin" of the
// stored-zip archive at the path, or else the whole file. A file that does not open reads as empty.
// A failure leaves data unchanged; the result tells the caller which one to report.
SkinDataResult read_skin_data(const std::wstring& path, std::vector<uint8_t>& data);
