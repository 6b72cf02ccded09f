#pragma once

// Whether two names lead to one file: the same device and inode for files that exist,
// otherwise the same name in the same folder. Links are followed by the kernel only.

#include <string>

bool IsSameFile(const std::string& strFirst, const std::string& strSecond);
