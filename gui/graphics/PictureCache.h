#pragma once

#include "gui/graphics/PictureKey.h"

#include <cstddef>
#include <memory>

class BitmapRep;

struct PictureCacheEntry {
    PictureKey key;
    int use_count { 0 };
    std::unique_ptr<BitmapRep> bitmap;

    ~PictureCacheEntry();
};

// The process-wide images of skin pictures. The map exists exactly while some Picture handle
// exists; an entry lives while handles refer to it. GUI thread only.
class PictureCache {
public:
    // Loads the image when the key is new (also when loading fails) and counts one more use.
    static PictureCacheEntry* find_or_load(const PictureKey& key);
    // One use less; the last one frees the image and the entry.
    static void release(PictureCacheEntry* entry);

    static void add_user();
    static void remove_user();

    static bool exists();
    static size_t entry_count();
};
