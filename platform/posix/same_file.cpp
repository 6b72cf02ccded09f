#include "platform/same_file.h"

#include <sys/stat.h>

#include <filesystem>

namespace {

// A name that does not exist yet, by the folder it will be in and its name there. The
// folder is found by the kernel (its links followed as any program's are); one that does
// not exist either is compared as written, made absolute and without dot folders.
struct NewName {
    bool bFolderExists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::filesystem::path folder;
    std::filesystem::path name;

    explicit NewName(const std::string& strPath) {
        const std::filesystem::path path(strPath);
        name = path.filename();
        std::error_code error;
        folder = std::filesystem::absolute(path, error).lexically_normal().parent_path();
        const std::filesystem::path written = path.parent_path().empty() ? "." : path.parent_path();
        struct stat status {};
        bFolderExists = ::stat(written.c_str(), &status) == 0;
        device = status.st_dev;
        inode = status.st_ino;
    }

    bool operator==(const NewName& other) const {
        if (name != other.name || bFolderExists != other.bFolderExists) {
            return false;
        }
        return bFolderExists ? device == other.device && inode == other.inode
                             : folder == other.folder;
    }
};

}  // namespace

bool IsSameFile(const std::string& strFirst, const std::string& strSecond) {
    struct stat first {};
    struct stat second {};
    const bool bFirstExists = ::stat(strFirst.c_str(), &first) == 0;
    const bool bSecondExists = ::stat(strSecond.c_str(), &second) == 0;
    if (bFirstExists && bSecondExists) {
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }
    if (bFirstExists != bSecondExists) {
        return false;
    }
    return NewName(strFirst) == NewName(strSecond);
}
