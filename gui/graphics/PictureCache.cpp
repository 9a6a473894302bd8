/*
 * Shares one bitmap per key by counting uses, inside a map that the first handle creates and the
 * last one deletes. Callers keep plain pointers to entries, which works because map nodes stay in
 * place while others come and go.
 */
#include "gui/graphics/PictureCache.h"

#include "gui/graphics/BitmapRep.h"

#include <map>

namespace {

std::map<PictureKey, PictureCacheEntry>* entries = nullptr;
int users = 0;

}

PictureCacheEntry::~PictureCacheEntry() = default;

PictureCacheEntry* PictureCache::find_or_load(const PictureKey& key)
{
    if (!entries)
        return nullptr;
    auto found = entries->find(key);
    if (found == entries->end()) {
        found = entries->try_emplace(key).first;
        found->second.key = key;
        found->second.bitmap = std::make_unique<BitmapRep>(key);
    }
    ++found->second.use_count;
    return &found->second;
}

void PictureCache::release(PictureCacheEntry* entry)
{
    if (!entry || !entries || --entry->use_count > 0)
        return;
    // Copied because erase destroys the entry, and with it the key it would otherwise refer to.
    PictureKey key = entry->key;
    entries->erase(key);
}

void PictureCache::add_user()
{
    if (users++ == 0)
        entries = new std::map<PictureKey, PictureCacheEntry>;
}

void PictureCache::remove_user()
{
    if (--users == 0) {
        delete entries;
        entries = nullptr;
    }
}

bool PictureCache::exists()
{
    return entries != nullptr;
}

size_t PictureCache::entry_count()
{
    return entries ? entries->size() : 0;
}
