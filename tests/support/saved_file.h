#pragma once

// A save as the programs make it, for the tests of file replacement on every system.

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/file_replacement.h"

// Writes strContents to the file strPath names, as the programs save: 0, or the error.
// pCompleteCopy gets where the complete copy was kept, if anywhere.
inline int Save(const std::string& strPath, const std::string& strContents,
                std::string* pCompleteCopy = nullptr) {
    CFileReplacement file;
    int nError = 0;
    if (!file.Open(strPath, nError)) {
        return nError;
    }
    if (std::fwrite(strContents.data(), 1, strContents.size(), file.Stream()) !=
        strContents.size()) {
        return errno;
    }
    if (!file.Commit(nError) && pCompleteCopy != nullptr) {
        *pCompleteCopy = file.CompleteCopy();
    }
    return nError;
}
