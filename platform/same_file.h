#pragma once

// Whether two names lead to one file: the same device and inode for files that exist,
// otherwise the same path once links and dot folders are resolved as far as they exist.

#include <string>

bool IsSameFile(const std::string& strFirst, const std::string& strSecond);
