/*
 * Builds the list by walking a folder, where on_file collects audio files and on_folder descends,
 * then orders it. The index is kept apart from the entries and can lie beyond them after a
 * rebuild, so readers go through the clamping current_index.
 */
#include "player/Playlist.h"

#include "base/Paths.h"
#include "player/FileEntry.h"
#include "player/PathOrder.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

void Playlist::build(const std::wstring& from)
{
    // Copies the argument before the entries are cleared, so it may refer to one of them.
    folder = from.empty() ? std::wstring(L"\\") : from;
    entries.clear();
    walk_directory(*this, folder, L"*", L"*", false);
    order();
}

void Playlist::order()
{
    if (entries.empty())
        return;
    if (random)
        shuffle();
    else
        sort_by_path_order(entries.begin(), entries.end(), [](const std::wstring& path) -> const std::wstring& { return path; });
}

// Draws 15 bits at a time until the range covers the position, so that lists longer than the
// generator's range are shuffled over their whole length.
void Playlist::shuffle()
{
    srand(GetTickCount());
    const size_t count = entries.size();
    for (size_t k = 1; k < count; ++k) {
        const size_t n = k + 1;
        size_t range = 0x7fff;
        size_t r = size_t(rand() & 0x7fff);
        while (range < n && range != size_t(-1)) {
            range = range * 0x8000 + 0x7fff;
            r = (r << 15) | size_t(rand() & 0x7fff);
        }
        // Swaps entry k with one from 0 to k, itself included. Up to n = 32767 one draw is enough;
        // 32768 needs a second, which widens the range to 30 bits.
        std::swap(entries[k], entries[r % n]);
    }
}

bool Playlist::step(int step)
{
    if (entries.empty())
        return false;
    int target = index + step;
    if (step < 0 && target < 0 && repeat)
        target = count() - 1;
    // With five entries, a step from index 4 gives 5, which wraps to 0. Random also reshuffles
    // here, so each round gets a new order; stepping back past the start keeps the old one.
    if (step > 0 && target >= count() && repeat) {
        if (random)
            order();
        target = 0;
    }
    return set_index(target);
}

bool Playlist::select(const std::wstring& path)
{
    if (path.empty())
        return false;
    auto found = std::find(entries.rbegin(), entries.rend(), path);
    if (found == entries.rend())
        return false;
    // base() points one past the match, hence the minus one. The search runs backwards, so the
    // last of any duplicates is chosen.
    const auto position = found.base() - 1;
    if (!random || position == entries.begin()) {
        index = int(position - entries.begin());
        return true;
    }
    // Selecting c in a, b, c, d gives c, d, a, b, so the other entries all follow before the list
    // wraps.
    std::rotate(entries.begin(), position, entries.end());
    index = 0;
    return true;
}

int Playlist::current_index() const
{
    if (entries.empty())
        return 0;
    return std::clamp(index, 0, count() - 1);
}

bool Playlist::set_index(int value)
{
    if (entries.empty())
        return false;
    // A value outside still moves the index to the nearest end, although the result is false.
    index = std::clamp(value, 0, count() - 1);
    return index == value;
}

std::wstring Playlist::current_path() const
{
    return entries.empty() ? std::wstring() : entries[size_t(current_index())];
}

bool Playlist::covers(const std::wstring& file_path) const
{
    if (subfolder)
        return is_path_prefix(folder, file_path);
    // get_directory keeps the trailing separator and the folder may lack one, so both are stripped
    // before comparing.
    return strip_trailing_slash(get_directory(file_path)) == strip_trailing_slash(folder);
}

bool Playlist::contains(const std::wstring& path) const
{
    return std::find(entries.begin(), entries.end(), path) != entries.end();
}

int Playlist::on_file(const std::wstring& path)
{
    if (is_supported_audio(path))
        entries.push_back(expand_path(path));
    return 1;
}

int Playlist::on_folder(const std::wstring& path)
{
    if (subfolder)
        walk_directory(*this, path, L"*", L"*", false);
    return 1;
}
