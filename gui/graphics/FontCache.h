#pragma once

#include "gui/graphics/FontDesc.h"

#include <memory>

class FontRep;

struct FontCacheEntry {
    explicit FontCacheEntry(const FontDesc& desc) : desc(desc) {}
    FontDesc desc;
    int use_count { 0 };
    std::unique_ptr<FontRep> rep;
};

// The process-wide fonts, one per description, counted by the handles that refer to them. The map
// exists exactly while some Font handle exists. GUI thread only.
class FontCache {
public:
    static void add_user();
    // The last user deletes the map.
    static void remove_user();

    // Creates the entry with use count 0 when absent, then counts one more use.
    static FontCacheEntry* find_or_create(const FontDesc& desc);
    // One use less; the last frees the font and erases the entry.
    static void release(FontCacheEntry* entry);

    static bool exists();
    static int entry_count();
};
