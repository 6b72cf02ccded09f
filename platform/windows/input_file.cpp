/*
 * Tells what an input handle is (a stream, a folder, or a file with its length) and reads from it.
 * A file on a disk is read through the C library's fread. A pipe or console is read through
 * ReadStream in steps that a stop signal ends. Both functions report a failure as an errno value
 * in nError and leave nError as it was on success.
 */
#include "platform/input_file.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "platform/stop_signals.h"
#include "platform/windows/stoppable_read.h"
#include "platform/windows/windows_files.h"
#include "platform/windows/windows_text.h"

namespace {

bool IsStopped() {
    return ReceivedStopSignal() != 0;
}

// The C stream's descriptor leads to the system handle that the Windows calls below need.
HANDLE HandleOf(std::FILE* pStream) {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(pStream)));
}

}  // namespace

bool InspectInput(std::FILE* pStream, InputKind& kind, std::size_t& nLength, int& nError) {
    const HANDLE hInput = HandleOf(pStream);
    nLength = 0;
    // A pipe, console or NUL has no size to ask for, so it counts as a stream of length 0.
    if (!IsDiskFile(hInput)) {
        kind = InputKind::Stream;
        return true;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (::GetFileInformationByHandle(hInput, &information) == 0) {
        nError = ErrnoOf(::GetLastError());
        return false;
    }
    kind = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? InputKind::Folder
                                                                          : InputKind::File;
    if (kind == InputKind::File) {
        // The size comes in two 32-bit halves: a high half of 1 and a low half of 16 make
        // 4294967312 bytes.
        nLength = static_cast<std::size_t>(
            (static_cast<ULONGLONG>(information.nFileSizeHigh) << 32) | information.nFileSizeLow);
    }
    return true;
}

// A stream is read past the C library's buffer, in reads that a stop ends (see ReadStream).
std::size_t ReadInput(std::FILE* pStream, void* pBuffer, std::size_t nBytes, int& nError) {
    const HANDLE hInput = HandleOf(pStream);
    if (!IsStream(hInput)) {
        const std::size_t nRead = std::fread(pBuffer, 1, nBytes, pStream);
        // A short count is only an error when the stream's error flag is set; otherwise it is the
        // end of the file.
        if (nRead < nBytes && std::ferror(pStream)) {
            nError = errno;
        }
        return nRead;
    }
    std::size_t nDone = 0;
    while (nDone < nBytes) {
        DWORD dwRead = 0;
        DWORD dwError = 0;
        // Each step asks for at most 65536 bytes, the size of the reader's own buffer: 100000
        // bytes take a step of 65536, then more for the remaining 34464.
        const DWORD dwWanted = static_cast<DWORD>(std::min<std::size_t>(nBytes - nDone, 1 << 16));
        const StreamRead read = ReadStream(hInput, static_cast<char*>(pBuffer) + nDone, dwWanted,
                                           dwRead, IsStopped, dwError);
        if (read == StreamRead::End) {
            break;
        }
        if (read != StreamRead::Bytes) {
            // A stop is reported as EINTR, and the bytes read before it stay counted in nDone.
            nError = read == StreamRead::Stopped ? EINTR : ErrnoOf(dwError);
            break;
        }
        nDone += dwRead;
    }
    return nDone;
}
