/*
 * Holds the shared fonts in a map that the first user creates and the last deletes. Lookups need a
 * registered user, since they use the map without a null test. Map nodes do not move, so entry
 * pointers stay valid while other fonts come and go.
 */
#include "gui/graphics/FontCache.h"

#include "gui/graphics/FontRep.h"

#include <map>

namespace {

std::map<FontDesc, FontCacheEntry>* fonts { nullptr };
int users { 0 };

}

void FontCache::add_user()
{
    if (users++ == 0)
        fonts = new std::map<FontDesc, FontCacheEntry>;
}

void FontCache::remove_user()
{
    if (--users == 0) {
        delete fonts;
        fonts = nullptr;
    }
}

FontCacheEntry* FontCache::find_or_create(const FontDesc& desc)
{
    auto found = fonts->find(desc);
    if (found == fonts->end()) {
        found = fonts->try_emplace(desc, desc).first;
        // Only a new entry gets a font made; later handles just add a use.
        found->second.rep = std::make_unique<FontRep>(desc);
    }
    ++found->second.use_count;
    return &found->second;
}

void FontCache::release(FontCacheEntry* entry)
{
    if (!entry || --entry->use_count > 0)
        return;
    // The key lives in the entry being erased, so the node is found before anything is freed.
    fonts->erase(fonts->find(entry->desc));
}

bool FontCache::exists()
{
    return fonts != nullptr;
}

int FontCache::entry_count()
{
    return fonts ? static_cast<int>(fonts->size()) : 0;
}
