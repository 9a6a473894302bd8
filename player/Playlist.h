#pragma once
#include "base/DirectoryVisitor.h"

#include <string>
#include <vector>

// The audio files the player steps through: those of one folder, optionally with all its
// subfolders, in path order or shuffled, with a current index that wraps while Repeat is set.
// Paths are compared exactly, with case.
class Playlist : public DirectoryVisitor {
public:
    // Rebuilds the entries from a folder, "\" for an empty one; the index keeps its value.
    void build(const std::wstring& folder);
    // Shuffles the entries with Random, else sorts them by path order.
    void order();
    // Moves the index by step; false for an empty list and for a step past an end without Repeat.
    bool step(int step);
    // Makes the path the current entry; with Random it is rotated to the front.
    bool select(const std::wstring& path);
    int current_index() const;
    // Sets the index clamped to the entries; whether the value lay among them already.
    bool set_index(int value);
    // Empty for an empty list.
    std::wstring current_path() const;
    // Whether the file lies in the list's folder, or below it with Subfolder.
    bool covers(const std::wstring& file_path) const;
    bool contains(const std::wstring& path) const;
    int count() const { return int(entries.size()); }
    const std::vector<std::wstring>& paths() const { return entries; }

    int on_file(const std::wstring& path) override;
    int on_folder(const std::wstring& path) override;

    bool random { true };
    bool repeat { true };
    bool subfolder { false };
    // The folder of the last build; a setting.
    std::wstring folder;

private:
    void shuffle();

    std::vector<std::wstring> entries;
    int index { 0 };
};
