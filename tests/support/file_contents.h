#pragma once

// A whole file's contents, for tests that check what a program or a routine wrote. A file
// that cannot be read gives an empty result, which the test's comparison then shows.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win_types.h"

inline std::string ReadWholeFile(const std::string& strPath) {
    std::ifstream file(strPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline std::vector<BYTE> ReadFileBytes(const std::string& strPath) {
    const std::string strContents = ReadWholeFile(strPath);
    return {strContents.begin(), strContents.end()};
}
