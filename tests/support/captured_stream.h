#pragma once

// A temporary stream that a test hands to code writing to a FILE*, and reads back.

#include <cstdio>
#include <memory>
#include <string>

struct CFileCloser {
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};
using FilePtr = std::unique_ptr<std::FILE, CFileCloser>;

// Everything written to the stream so far.
inline std::string Contents(std::FILE* pFile) {
    std::fflush(pFile);
    std::rewind(pFile);
    std::string strText;
    for (int c = 0; (c = std::fgetc(pFile)) != EOF;) {
        strText += static_cast<char>(c);
    }
    return strText;
}
