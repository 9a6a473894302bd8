/*
 * Translates errno values into the platform's error codes with a single switch. Several values can
 * share one code, so the result cannot be turned back, and a value not listed gives
 * ERROR_GEN_FAILURE.
 */
#include "host/kernel/HostErrors.h"

#include <cerrno>

namespace cehost {

DWORD error_from_errno(int host_error)
{
    switch (host_error) {
    case 0: return ERROR_SUCCESS;
    // The host also reports a missing parent folder as ENOENT, so callers that must tell the two
    // apart check the parent themselves.
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EBUSY: return ERROR_BUSY;
    case EFBIG: return ERROR_HANDLE_DISK_FULL;
    case EIO: return ERROR_GEN_FAILURE;
    default: return ERROR_GEN_FAILURE;
    }
}

}
