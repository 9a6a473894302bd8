#include "host/kernel/DevicePaths.h"

#include "host/kernel/CaseTable.h"
#include "host/kernel/Settings.h"
#include "host/kernel/TextConversion.h"

#include <windows.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace cehost {

namespace {

// A name with a backslash can never be a device name, so listings skip this folder.
constexpr const char* state_folder_name = "\\cehost";

bool make_folders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

std::string default_root()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/meloran/device";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/share/meloran/device";
}

std::vector<std::wstring> storage_card_names()
{
    std::vector<std::wstring> names;
    std::string setting = host_setting("CARDS", "Storage Card");
    size_t start = 0;
    while (start <= setting.size()) {
        size_t comma = setting.find(',', start);
        if (comma == std::string::npos)
            comma = setting.size();
        std::string item = setting.substr(start, comma - start);
        size_t first = item.find_first_not_of(' ');
        size_t last = item.find_last_not_of(' ');
        std::wstring name;
        if (first != std::string::npos && utf8_to_utf16(item.substr(first, last - first + 1), name))
            names.push_back(name);
        start = comma + 1;
    }
    return names;
}

// Splits at "\" and "/", drops empty and "." components, and lets ".." remove the one before it
// (at the root it stays at the root).
std::vector<std::wstring> components_of(std::wstring_view path)
{
    std::vector<std::wstring> parts;
    size_t i = 0;
    while (i < path.size()) {
        size_t end = path.find_first_of(L"\\/", i);
        if (end == std::wstring_view::npos)
            end = path.size();
        std::wstring_view part = path.substr(i, end - i);
        if (part == L"..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != L".") {
            parts.emplace_back(part);
        }
        i = end + 1;
    }
    return parts;
}

enum class EntryKind { missing, file, folder };

// Links to folders are not followed, so that no walk of the tree can loop.
EntryKind entry_kind(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return EntryKind::missing;
    if (S_ISDIR(st.st_mode))
        return EntryKind::folder;
    if (S_ISLNK(st.st_mode) && (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)))
        return EntryKind::missing;
    return EntryKind::file;
}

std::wstring folded(std::wstring_view name)
{
    std::wstring key(name);
    for (wchar_t& c : key)
        c = fold_lower(c);
    return key;
}

// The folded names of a folder as last listed, so that a program probing for files that are not
// there (a skin's masks, in each picture format) reads the folder once, not at every probe. A
// listing stands while the folder keeps the change time it was made under, and only when it was
// made well after that change: the file system's clock ticks coarsely, and a change within the
// tick of the listing would leave the time as it was.
class FolderListings {
public:
    // The stored name, empty when there is none; false when the folder has no listing to go by.
    bool find(const std::string& folder, const struct stat& now, const std::wstring& key, std::string& stored)
    {
        std::lock_guard guard(lock);
        auto found = listings.find(folder);
        if (found == listings.end() || !found->second.stands(now))
            return false;
        auto name = found->second.names.find(key);
        stored = name == found->second.names.end() ? std::string() : name->second;
        return true;
    }

    void keep(const std::string& folder, const struct stat& listed, const timespec& listed_at,
              std::unordered_map<std::wstring, std::string> names)
    {
        std::lock_guard guard(lock);
        if (listings.size() >= folders_kept)
            listings.clear();
        listings[folder] = Listing { listed.st_dev, listed.st_ino, listed.st_mtim, listed_at, std::move(names) };
    }

    // Larger folders are read each time, as they were before any listing was kept.
    static constexpr size_t names_kept = 4096;

    // Whether a listing made at `listed_at` of the folder as `listed` shows it can stand.
    static bool settled(const struct stat& listed, const timespec& listed_at)
    {
        const int64_t since_change = (int64_t(listed_at.tv_sec) - listed.st_mtim.tv_sec) * 1'000'000'000
            + (listed_at.tv_nsec - listed.st_mtim.tv_nsec);
        return since_change >= settled_ns;
    }

private:
    static constexpr size_t folders_kept = 32;
    static constexpr int64_t settled_ns = 50'000'000;

    struct Listing {
        dev_t device;
        ino_t inode;
        timespec changed;
        timespec listed_at;
        std::unordered_map<std::wstring, std::string> names;

        bool stands(const struct stat& now) const
        {
            return now.st_dev == device && now.st_ino == inode && now.st_mtim.tv_sec == changed.tv_sec
                && now.st_mtim.tv_nsec == changed.tv_nsec;
        }
    };

    std::mutex lock;
    std::unordered_map<std::string, Listing> listings;
};

FolderListings& folder_listings()
{
    static FolderListings listings;
    return listings;
}

// The stored name in `folder` that equals `name` when case is folded (the first the folder lists);
// empty when there is none.
std::string find_folded(const std::string& folder, const std::wstring& name)
{
    struct stat before {};
    if (stat(folder.c_str(), &before) != 0)
        return {};
    const std::wstring key = folded(name);
    std::string stored;
    if (folder_listings().find(folder, before, key, stored))
        return stored;
    timespec listed_at {};
    clock_gettime(CLOCK_REALTIME, &listed_at);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir)
        return {};
    std::unordered_map<std::wstring, std::string> names;
    // A listing that could not stand is not built: the folder is only searched.
    bool keeping = FolderListings::settled(before, listed_at);
    std::wstring candidate;
    while (dirent* entry = readdir(dir.get())) {
        if (!device_name_of(entry->d_name, candidate))
            continue;
        if (!keeping) {
            if (equal_folded(candidate, name))
                return entry->d_name;
            continue;
        }
        names.emplace(folded(candidate), entry->d_name);
        if (names.size() > FolderListings::names_kept) {
            // Too large to keep: the rest is only searched.
            if (auto found = names.find(key); found != names.end())
                return found->second;
            names.clear();
            keeping = false;
        }
    }
    if (!keeping)
        return {};
    if (auto found = names.find(key); found != names.end())
        stored = found->second;
    folder_listings().keep(folder, before, listed_at, std::move(names));
    return stored;
}

}

const std::string& device_root()
{
    static const std::string root = [] {
        std::string path = host_setting("ROOT");
        if (path.empty())
            path = default_root();
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        make_folders(path);
        if (char* absolute = realpath(path.c_str(), nullptr)) {
            path = absolute;
            std::free(absolute);
        }
        return path;
    }();
    return root;
}

const std::string& host_state_folder()
{
    static const std::string folder = [] {
        std::string path = device_root() + "/" + state_folder_name;
        if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
            return std::string();
        return path;
    }();
    return folder;
}

bool is_storage_card(std::wstring_view name)
{
    // Read each time, so that the setting may change while the program runs, as cards come and go.
    for (const auto& card : storage_card_names()) {
        if (equal_folded(card, name))
            return true;
    }
    return false;
}

bool device_name_of(std::string_view host_name, std::wstring& name)
{
    if (host_name.find('\\') != std::string_view::npos)
        return false;
    return utf8_to_utf16(host_name, name);
}

bool map_device_path(const wchar_t* device_path, HostPath& out)
{
    out = HostPath {};
    if (!device_path || !*device_path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    std::vector<std::wstring> parts = components_of(device_path);
    out.path = device_root();
    out.parent = out.path;
    if (parts.empty()) {
        out.is_root = out.parent_found = out.found = true;
        return true;
    }
    out.parent_found = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string given;
        if (!utf16_to_utf8(parts[i], given)) {
            SetLastError(ERROR_INVALID_NAME);
            return false;
        }
        bool last = i + 1 == parts.size();
        out.parent = out.path;
        out.in_root = i == 0;
        out.name = parts[i];
        out.given = given;
        if (!out.parent_found) {
            out.path += "/" + given;
            continue;
        }
        std::string stored = given;
        EntryKind kind = entry_kind(out.path + "/" + given);
        if (kind == EntryKind::missing) {
            stored = find_folded(out.path, parts[i]);
            kind = stored.empty() ? EntryKind::missing : entry_kind(out.path + "/" + stored);
            if (kind == EntryKind::missing)
                stored = given;
            else
                device_name_of(stored, out.name);
        }
        out.path += "/" + stored;
        if (last)
            out.found = kind != EntryKind::missing;
        else if (kind != EntryKind::folder)
            out.parent_found = false;
    }
    return true;
}

std::string host_path_of(const wchar_t* device_path)
{
    HostPath mapped;
    return map_device_path(device_path, mapped) ? mapped.path : std::string();
}

}
