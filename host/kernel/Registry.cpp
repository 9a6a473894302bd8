// The registry API over the in-memory store. One lock guards the whole tree; reading a value costs a
// few name comparisons and, when a key is opened from a root, one look at the store file so that a
// change written by another process (or another copy of the host in a library) is seen.
#include <windows.h>

#include "host/kernel/CaseTable.h"
#include "host/kernel/DevicePaths.h"
#include "host/kernel/RegistryStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

using cehost::RegistryKey;
using cehost::RegistryValue;

// What a handle stands for. The shared pointer keeps a deleted key's object alive while a handle
// holds it. Root and path are kept so that reattach can find the key again once a reload has put
// new objects in the tree.
struct OpenKey {
    std::shared_ptr<RegistryKey> key;
    int root {};
    // One name for each level below the root, in the caller's spelling; empty for the root itself.
    std::vector<std::wstring> path;
};

// Tells one state of the store file from another. A store replaced by rename normally has a new
// inode; size and modification time also catch a file rewritten in place.
struct FileIdentity {
    dev_t device {};
    ino_t inode {};
    off_t size {};
    timespec modified {};

    bool operator==(const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode && size == other.size
            && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

// Searches direct children only. RegCreateKeyExW asks here before it adds a key, which keeps names
// unique among siblings.
std::shared_ptr<RegistryKey> child_of(const std::shared_ptr<RegistryKey>& key, std::wstring_view name)
{
    for (const auto& child : key->children) {
        if (cehost::equal_folded(child->name, name))
            return child;
    }
    return nullptr;
}

// The methods do not take the lock themselves. The API functions hold it for as long as they use a
// key, because the pointers handed out lead into open_keys and the tree.
class Registry {
public:
    std::mutex lock;
    cehost::RegistryRoots roots;
    std::unordered_map<uintptr_t, OpenKey> open_keys;
    uintptr_t next_handle { 0x1000 };
    bool loaded { false };
    // Memory holds changes that the file lacks. Only a successful save clears this; until then
    // refresh must not reload, or the changes would be lost.
    bool dirty { false };
    FileIdentity file;

    // The key a handle names, with its root and path; null for an unknown handle.
    OpenKey* resolve(HKEY handle, OpenKey& root_key)
    {
        int root = root_index(handle);
        if (root >= 0) {
            // This comes before roots is read, since a reload puts new objects there. It also
            // fills roots the first time: other handles exist only after something was opened from
            // a root.
            refresh();
            // Roots have no entry in open_keys, so the caller lends the storage that the returned
            // pointer leads to.
            root_key = OpenKey { roots[size_t(root)], root, {} };
            return &root_key;
        }
        auto found = open_keys.find(reinterpret_cast<uintptr_t>(handle));
        return found == open_keys.end() ? nullptr : &found->second;
    }

    // The open key behind a handle, refused when the handle is unknown or its key was deleted.
    LONG live_key(HKEY handle, OpenKey& root_key, OpenKey*& key)
    {
        key = resolve(handle, root_key);
        if (!key)
            return ERROR_INVALID_HANDLE;
        // Deleting a key leaves its handles in open_keys, so a handle whose key is gone is told
        // apart from one that was closed or never given out.
        return key->key->deleted ? ERROR_KEY_DELETED : ERROR_SUCCESS;
    }

    HKEY add(OpenKey key)
    {
        // The counter goes up and a closed value is not given back, so a stale handle is refused
        // instead of naming a newer key. The first handles are 0x1000, 0x1008 and 0x1010.
        uintptr_t value = next_handle;
        next_handle += 8;
        open_keys.emplace(value, std::move(key));
        return reinterpret_cast<HKEY>(value);
    }

    // A change through a root handle has no close to wait for, so it is written at once.
    void changed(HKEY via)
    {
        // Set before the save, so that the change stays pending if writing fails. For other
        // handles the next RegCloseKey does the writing.
        dirty = true;
        if (root_index(via) >= 0)
            save();
    }

    // Each early return leaves dirty set and the old store in place, so a later close or a change
    // through a root tries again.
    void save()
    {
        const std::string& folder = cehost::host_state_folder();
        if (folder.empty())
            return;
        std::vector<BYTE> bytes = cehost::encode_registry(roots);
        std::string path = store_path();
        // The process id keeps two processes from writing into the same temporary file. It lies
        // beside the store because rename works only within one file system.
        std::string temporary = path + "." + std::to_string(getpid()) + ".tmp";
        int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        bool written = write_all(fd, bytes);
        // The close comes first in the expression so that it also runs after a failed write. Its
        // own result counts too, as some file systems report a write error only there.
        written = close(fd) == 0 && written;
        if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
            unlink(temporary.c_str());
            return;
        }
        // Without the new identity, the next refresh would take our own write for a foreign one
        // and load it again.
        identify(file);
        dirty = false;
    }

    // Index into RegistryRoots, or -1 for a handle that is no root. The store holds the roots in
    // this order, so changing the numbers would swap the trees of existing stores.
    static int root_index(HKEY handle)
    {
        if (handle == HKEY_CLASSES_ROOT)
            return 0;
        if (handle == HKEY_CURRENT_USER)
            return 1;
        if (handle == HKEY_LOCAL_MACHINE)
            return 2;
        if (handle == HKEY_USERS)
            return 3;
        return -1;
    }

private:
    static std::string store_path() { return cehost::registry_store_path(); }

    static bool write_all(int fd, const std::vector<BYTE>& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            // A write may take fewer bytes than offered. If 65536 of 100000 are taken, the next
            // round offers the other 34464.
            ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }

    // When the file cannot be examined, the result is false and `identity` keeps its old content.
    bool identify(FileIdentity& identity) const
    {
        struct stat st {};
        if (stat(store_path().c_str(), &st) != 0)
            return false;
        identity = FileIdentity { st.st_dev, st.st_ino, st.st_size, st.st_mtim };
        return true;
    }

    // Loads the store on first use and whenever the file is no longer the one last read or written,
    // unless changes of our own wait to be written.
    void refresh()
    {
        FileIdentity current;
        bool exists = !cehost::host_state_folder().empty() && identify(current);
        // A missing file is no reason to drop a tree that is already loaded; only a file with
        // another identity is.
        if (loaded && (dirty || !exists || current == file))
            return;
        std::vector<BYTE> bytes;
        if (exists)
            read_all(bytes);
        // With no file the bytes are empty, and decoding them leaves four empty roots, so no root
        // is null from here on.
        cehost::decode_registry(bytes, roots);
        // This identity was taken before the read. If the file was replaced in between, the older
        // identity is remembered and the next refresh reads again.
        file = current;
        loaded = true;
        // Open handles still point into the old tree. Left there, they would change keys that save
        // no longer writes.
        for (auto& [handle, open] : open_keys)
            reattach(open);
    }

    void read_all(std::vector<BYTE>& bytes) const
    {
        int fd = open(store_path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        BYTE buffer[65536];
        ssize_t n = 0;
        while ((n = read(fd, buffer, sizeof buffer)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        close(fd);
    }

    // An open key of a store that was read again names the key of the same path, if it is still there.
    void reattach(OpenKey& open)
    {
        std::shared_ptr<RegistryKey> key = roots[size_t(open.root)];
        for (const auto& name : open.path)
            key = key ? child_of(key, name) : nullptr;
        // A detached key marked as deleted takes the place of one that is gone, so the pointer is
        // not null and calls on the handle get ERROR_KEY_DELETED.
        if (!key) {
            key = std::make_shared<RegistryKey>();
            key->deleted = true;
        }
        open.key = std::move(key);
    }
};

// Made on first use and not destroyed at exit, so calls from late destructors still find the lock
// and the tree.
Registry& registry()
{
    static auto* instance = new Registry;
    return *instance;
}

std::vector<std::wstring> split_key_path(LPCWSTR path)
{
    std::vector<std::wstring> parts;
    if (!path)
        return parts;
    std::wstring_view rest = path;
    while (!rest.empty()) {
        size_t separator = rest.find(L'\\');
        std::wstring_view part = rest.substr(0, separator);
        if (!part.empty())
            parts.emplace_back(part);
        // Going on would loop forever: npos + 1 is 0, so nothing would be removed from the rest.
        if (separator == std::wstring_view::npos)
            break;
        rest.remove_prefix(separator + 1);
    }
    return parts;
}

size_t data_size(const RegistryValue& value)
{
    return value.data.size();
}

// The value's bytes into the caller's buffer, with the platform's rules: no buffer asks for the
// size; a buffer that is too small gets ERROR_MORE_DATA with the type and the needed size.
LONG deliver_value(const RegistryValue& value, LPDWORD type, LPBYTE data, LPDWORD size)
{
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    if (type)
        *type = value.type;
    if (!size)
        return ERROR_SUCCESS;
    DWORD needed = DWORD(data_size(value));
    // The same variable brings the room and takes the answer, so it is read before it is
    // overwritten. With 10 bytes stored and room for 4, the caller gets ERROR_MORE_DATA and a size
    // of 10, and the buffer is untouched.
    DWORD room = *size;
    *size = needed;
    if (!data)
        return ERROR_SUCCESS;
    if (room < needed)
        return ERROR_MORE_DATA;
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (needed > 0)
        std::memcpy(data, value.data.data(), needed);
    return ERROR_SUCCESS;
}

// The count comes in with room for the terminator and goes out without it: a name of 5 units needs
// a count of 6 and returns 5. With a count of 5, neither the buffer nor the count is changed.
LONG deliver_name(const std::wstring& name, LPWSTR out, LPDWORD count)
{
    if (!out || !count)
        return ERROR_INVALID_PARAMETER;
    if (name.size() >= *count)
        return ERROR_MORE_DATA;
    name.copy(out, name.size());
    out[name.size()] = 0;
    *count = DWORD(name.size());
    return ERROR_SUCCESS;
}

}

// Missing keys on the way are created whatever access is asked for: reading code relies on a read
// leaving the key in place.
LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY phkResult,
                     LPDWORD lpdwDisposition)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    OpenKey root_key;
    OpenKey* base;
    if (LONG error = r.live_key(hKey, root_key, base))
        return error;
    // A copy, because the walk moves key and path downwards while the base handle must go on
    // naming its own key.
    OpenKey result = *base;
    bool created = false;
    for (auto& name : split_key_path(lpSubKey)) {
        auto child = child_of(result.key, name);
        if (!child) {
            child = std::make_shared<RegistryKey>();
            child->name = name;
            result.key->children.push_back(child);
            created = true;
        }
        result.key = child;
        result.path.push_back(std::move(name));
    }
    if (lpdwDisposition)
        *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    // Nothing is written here even below a root, since the handle about to be returned still has a
    // close to come, and that close saves.
    if (created)
        r.dirty = true;
    *phkResult = r.add(std::move(result));
    return ERROR_SUCCESS;
}

LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    OpenKey root_key;
    OpenKey* base;
    if (LONG error = r.live_key(hKey, root_key, base))
        return error;
    OpenKey result = *base;
    for (auto& name : split_key_path(lpSubKey)) {
        auto child = child_of(result.key, name);
        // A missing name at any level ends the walk; nothing is created and the caller's handle
        // variable is not written.
        if (!child)
            return ERROR_FILE_NOT_FOUND;
        result.key = child;
        result.path.push_back(std::move(name));
    }
    *phkResult = r.add(std::move(result));
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY hKey)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    // Roots have no entry in open_keys, so closing one succeeds without doing anything.
    if (Registry::root_index(hKey) >= 0)
        return ERROR_SUCCESS;
    if (r.open_keys.erase(reinterpret_cast<uintptr_t>(hKey)) == 0)
        return ERROR_INVALID_HANDLE;
    // The flag covers the whole tree, so closing a handle that only read also writes changes made
    // through other handles.
    if (r.dirty)
        r.save();
    return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    OpenKey root_key;
    OpenKey* key;
    if (LONG error = r.live_key(hKey, root_key, key))
        return error;
    RegistryValue* value = key->key->find_value(lpValueName ? lpValueName : L"");
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    // Copied out while the lock is held, because the value lies in the key's own vector, which
    // another thread may change.
    return deliver_value(*value, lpType, lpData, lpcbData);
}

// String data is counted in whole wchar_t units, so a size of (length + 1) * sizeof(WCHAR) stores
// the whole terminated string.
LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData)
{
    // A null pointer with a size of zero is accepted and stores empty data.
    if (!lpData && cbData > 0)
        return ERROR_INVALID_PARAMETER;
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    OpenKey root_key;
    OpenKey* key;
    if (LONG error = r.live_key(hKey, root_key, key))
        return error;
    std::wstring_view name = lpValueName ? lpValueName : L"";
    RegistryValue* value = key->key->find_value(name);
    if (!value) {
        key->key->values.push_back(RegistryValue { std::wstring(name), dwType, {} });
        // Taken after the push, which may move the elements of the vector.
        value = &key->key->values.back();
    }
    // An incomplete last unit is cut off: a string of 2 * sizeof(WCHAR) + 1 bytes is stored as 2 *
    // sizeof(WCHAR). Other types keep their exact size.
    DWORD size = cehost::is_string_type(dwType) ? cbData / sizeof(WCHAR) * sizeof(WCHAR) : cbData;
    value->type = dwType;
    value->data.assign(lpData, lpData + size);
    r.changed(hKey);
    return ERROR_SUCCESS;
}

LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    OpenKey root_key;
    OpenKey* key;
    if (LONG error = r.live_key(hKey, root_key, key))
        return error;
    RegistryValue* value = key->key->find_value(lpValueName ? lpValueName : L"");
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    // The distance from the first element is the index to erase. Later values move down by one, so
    // a caller that deletes while it enumerates upwards skips one.
    key->key->values.erase(key->key->values.begin() + (value - key->key->values.data()));
    r.changed(hKey);
    return ERROR_SUCCESS;
}

// The key goes with everything under it, as on the device.
LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey)
{
    std::vector<std::wstring> path = split_key_path(lpSubKey);
    // The key behind hKey cannot itself be deleted by an empty path, and path.back() below needs
    // at least one part.
    if (path.empty())
        return ERROR_INVALID_PARAMETER;
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    OpenKey root_key;
    OpenKey* base;
    if (LONG error = r.live_key(hKey, root_key, base))
        return error;
    std::shared_ptr<RegistryKey> parent = base->key;
    // Stops at the parent of the last name: for A\B\C it ends at B, and C is the victim. A missing
    // level makes parent null and ends the loop.
    for (size_t i = 0; parent && i + 1 < path.size(); ++i)
        parent = child_of(parent, path[i]);
    auto victim = parent ? child_of(parent, path.back()) : nullptr;
    if (!victim)
        return ERROR_FILE_NOT_FOUND;
    // Unlinking alone would not do: other handles may still hold the key or one below it, and
    // would go on changing objects that are no longer saved.
    victim->mark_deleted();
    std::erase(parent->children, victim);
    r.changed(hKey);
    return ERROR_SUCCESS;
}

LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcName, LPDWORD, LPWSTR lpClass, LPDWORD lpcClass,
                   LPFILETIME lpftLastWriteTime)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    OpenKey root_key;
    OpenKey* key;
    if (LONG error = r.live_key(hKey, root_key, key))
        return error;
    // The index is a position in the order of creation, not a sorted one. Callers count up from 0
    // until this error.
    if (dwIndex >= key->key->children.size())
        return ERROR_NO_MORE_ITEMS;
    LONG result = deliver_name(key->key->children[dwIndex]->name, lpName, lpcName);
    if (result != ERROR_SUCCESS)
        return result;
    // Keys have no class, and the store keeps no times.
    if (lpClass && lpcClass && *lpcClass > 0)
        *lpClass = 0;
    if (lpcClass)
        *lpcClass = 0;
    if (lpftLastWriteTime)
        *lpftLastWriteTime = FILETIME {};
    return ERROR_SUCCESS;
}

LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcValueName, LPDWORD, LPDWORD lpType,
                   LPBYTE lpData, LPDWORD lpcbData)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    OpenKey root_key;
    OpenKey* key;
    if (LONG error = r.live_key(hKey, root_key, key))
        return error;
    if (dwIndex >= key->key->values.size())
        return ERROR_NO_MORE_ITEMS;
    const RegistryValue& value = key->key->values[dwIndex];
    // The name goes first, and if it does not fit, type and data are left alone.
    LONG result = deliver_name(value.name, lpValueName, lpcValueName);
    if (result != ERROR_SUCCESS)
        return result;
    return deliver_value(value, lpType, lpData, lpcbData);
}
