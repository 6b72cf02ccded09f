#include "platform/input_file.h"

#include <sys/stat.h>

#include <cerrno>

bool InspectInput(std::FILE* pStream, InputKind& kind, std::size_t& nLength, int& nError) {
    struct stat status {};
    if (::fstat(::fileno(pStream), &status) != 0) {
        nError = errno;
        return false;
    }
    kind = S_ISDIR(status.st_mode)   ? InputKind::Folder
           : S_ISREG(status.st_mode) ? InputKind::File
                                     : InputKind::Stream;
    nLength = kind == InputKind::File ? static_cast<std::size_t>(status.st_size) : 0;
    return true;
}

// The stop signals interrupt a read that waits (they restart no call): the stream's error
// is then EINTR.
std::size_t ReadInput(std::FILE* pStream, void* pBuffer, std::size_t nBytes, int& nError) {
    const std::size_t nRead = std::fread(pBuffer, 1, nBytes, pStream);
    if (nRead < nBytes && std::ferror(pStream)) {
        nError = errno;
    }
    return nRead;
}
