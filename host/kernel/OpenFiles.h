#pragma once
// Open files of the process, shared by the file functions.
#include <windows.h>

#include "host/kernel/HandleTable.h"

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace cehost {

class FileObject : public KernelObject {
public:
    ~FileObject() override;

    int fd { -1 };
    DWORD access {};
    DWORD share {};
    dev_t device {};
    ino_t inode {};
    bool registered { false };
    // The file pointer is kept here and reads and writes go to it (pread, pwrite), so asking where
    // it stands, as readers do at every block, costs no call into the system.
    std::mutex pointer_lock;
    int64_t pointer { 0 };
};

// Opens as CreateFileW does, with its share rules and last errors, without making a handle.
std::shared_ptr<FileObject> open_file(const wchar_t* device_path, DWORD access, DWORD share, DWORD disposition);

// Whether some handle of this process has the host file open.
bool is_file_open(const std::string& host_path);

}
