#include "platform/same_file.h"

#include <sys/stat.h>

#include <filesystem>

namespace {

// The absolute path with links and dot folders resolved as far as the path exists.
std::filesystem::path ResolvedPath(const std::string& strPath) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(strPath, error);
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : resolved;
}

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
    return ResolvedPath(strFirst) == ResolvedPath(strSecond);
}
