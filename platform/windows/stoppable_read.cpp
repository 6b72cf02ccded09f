#include "platform/windows/stoppable_read.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Between two looks: short enough that a stop or the first bytes are seen at once.
constexpr DWORD LOOK_INTERVAL_MS = 10;

// The thread that reads, and what one read asks and gives. One stream at a time: the
// program reads standard input or one file, never two streams at once.
struct Reader {
    HANDLE hThread = nullptr;
    HANDLE hRequest = nullptr;
    HANDLE hDone = nullptr;
    HANDLE hStream = INVALID_HANDLE_VALUE;
    std::array<char, 1 << 16> buffer{};
    DWORD dwWanted = 0;
    DWORD dwRead = 0;
    BOOL bRead = FALSE;
    DWORD dwError = 0;
    // A read was asked for and its result not yet taken.
    bool bBusy = false;
    // Bytes of the last read that no caller took yet, from buffer[dwTaken].
    DWORD dwTaken = 0;
};
Reader g_reader;

DWORD WINAPI ReadLoop(void* /*pUnused*/) {
    for (;;) {
        ::WaitForSingleObject(g_reader.hRequest, INFINITE);
        g_reader.bRead = ::ReadFile(g_reader.hStream, g_reader.buffer.data(), g_reader.dwWanted,
                                    &g_reader.dwRead, nullptr);
        g_reader.dwError = g_reader.bRead != 0 ? 0 : ::GetLastError();
        ::SetEvent(g_reader.hDone);
    }
}

bool StartReader(DWORD& dwError) {
    if (g_reader.hThread != nullptr) {
        return true;
    }
    // A start that failed before may have made some of them: only what is missing is made.
    if (g_reader.hRequest == nullptr) {
        g_reader.hRequest = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    }
    if (g_reader.hDone == nullptr) {
        g_reader.hDone = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    }
    if (g_reader.hRequest != nullptr && g_reader.hDone != nullptr) {
        g_reader.hThread = ::CreateThread(nullptr, 0, ReadLoop, nullptr, 0, nullptr);
    }
    dwError = ::GetLastError();
    return g_reader.hThread != nullptr;
}

}  // namespace

StreamRead ReadStream(HANDLE hStream, void* pBuffer, DWORD dwWanted, DWORD& dwRead,
                      bool (*pfnStopped)(), DWORD& dwError) {
    dwRead = 0;
    if (g_reader.hStream != hStream && (g_reader.bBusy || g_reader.dwTaken < g_reader.dwRead)) {
        // The read of another stream still waits, left there by a stop.
        return StreamRead::Stopped;
    }
    if (!g_reader.bBusy && g_reader.dwTaken == g_reader.dwRead) {
        if (!StartReader(dwError)) {
            return StreamRead::Failed;
        }
        g_reader.hStream = hStream;
        g_reader.dwWanted = std::min<DWORD>(dwWanted, g_reader.buffer.size());
        g_reader.dwRead = 0;
        g_reader.dwTaken = 0;
        g_reader.bBusy = true;
        ::SetEvent(g_reader.hRequest);
    }
    if (g_reader.bBusy) {
        while (::WaitForSingleObject(g_reader.hDone, LOOK_INTERVAL_MS) != WAIT_OBJECT_0) {
            if (pfnStopped()) {
                return StreamRead::Stopped;
            }
        }
        g_reader.bBusy = false;
        if (g_reader.bRead == 0 && g_reader.dwError != ERROR_BROKEN_PIPE) {
            dwError = g_reader.dwError;
            return StreamRead::Failed;
        }
    }
    dwRead = std::min(g_reader.dwRead - g_reader.dwTaken, dwWanted);
    std::memcpy(pBuffer, g_reader.buffer.data() + g_reader.dwTaken, dwRead);
    g_reader.dwTaken += dwRead;
    return dwRead > 0 ? StreamRead::Bytes : StreamRead::End;
}

bool IsStream(HANDLE hHandle) {
    const DWORD dwType = ::GetFileType(hHandle);
    return dwType == FILE_TYPE_PIPE || dwType == FILE_TYPE_CHAR;
}
