#include "host/kernel/FileAttributes.h"

#include "host/kernel/DevicePaths.h"
#include "host/kernel/FileTimes.h"

#include <sys/stat.h>


namespace cehost {

DWORD attributes_of(const struct stat& st, bool storage_card)
{
    if (S_ISDIR(st.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY | (storage_card ? FILE_ATTRIBUTE_TEMPORARY : 0);
    DWORD attributes = FILE_ATTRIBUTE_ARCHIVE;
    if (!(st.st_mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}

bool fill_find_data(const std::string& host_path, const std::wstring& name, bool in_root, WIN32_FIND_DATAW& data)
{
    struct stat st {};
    if (name.size() >= MAX_PATH || stat(host_path.c_str(), &st) != 0)
        return false;
    // Only a folder can be a link to skip: a listing of many files makes one call for each.
    struct stat link {};
    if (S_ISDIR(st.st_mode) && lstat(host_path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        return false;
    data = WIN32_FIND_DATAW {};
    data.dwFileAttributes = attributes_of(st, in_root && S_ISDIR(st.st_mode) && is_storage_card(name));
    // The host keeps no creation time everywhere; the last change of the contents stands in for it.
    data.ftCreationTime = filetime_from_unix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    data.ftLastAccessTime = filetime_from_unix(st.st_atim.tv_sec, st.st_atim.tv_nsec);
    data.ftLastWriteTime = data.ftCreationTime;
    if (!S_ISDIR(st.st_mode)) {
        data.nFileSizeHigh = DWORD(uint64_t(st.st_size) >> 32);
        data.nFileSizeLow = DWORD(st.st_size);
    }
    name.copy(data.cFileName, name.size());
    data.cFileName[name.size()] = 0;
    return true;
}

}
