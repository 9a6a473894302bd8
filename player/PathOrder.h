#pragma once
#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

// Whether path a comes before path b: within one folder by lower-cased text, and the entries of
// a folder before those of its subfolders.
bool path_order(const std::wstring& a, const std::wstring& b);

// The comparison form of a path, made once, so that a sort of many paths does not expand and
// lower-case both paths at every comparison.
struct PathKey {
    std::wstring form;
    // The length of the form's directory part, its trailing separator included.
    size_t directory { 0 };
};

PathKey path_key(const std::wstring& path);
bool path_key_order(const PathKey& a, const PathKey& b);

// A stable sort of the items in [first, last) by path_order of the path that `path_of` gives for each.
template <typename Iterator, typename PathOf>
void sort_by_path_order(Iterator first, Iterator last, PathOf path_of)
{
    using Item = typename std::iterator_traits<Iterator>::value_type;
    std::vector<std::pair<PathKey, Item>> keyed;
    keyed.reserve(size_t(last - first));
    for (Iterator item = first; item != last; ++item)
        keyed.emplace_back(path_key(path_of(*item)), std::move(*item));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return path_key_order(a.first, b.first); });
    for (auto& [key, item] : keyed)
        *first++ = std::move(item);
}
