#include "platform/windows/pipe_wait.h"

namespace {

// Between two looks: short enough that a stop or the first bytes are seen at once, long
// enough that a silent pipe costs no processor time to speak of.
constexpr DWORD LOOK_INTERVAL_MS = 10;

}  // namespace

PipeWait WaitForPipeBytes(HANDLE hPipe, bool (*pfnStopped)(), DWORD& dwAvailable, DWORD& dwError) {
    for (;;) {
        if (pfnStopped()) {
            return PipeWait::Stopped;
        }
        dwAvailable = 0;
        if (::PeekNamedPipe(hPipe, nullptr, 0, nullptr, &dwAvailable, nullptr) == 0) {
            dwError = ::GetLastError();
            return dwError == ERROR_BROKEN_PIPE ? PipeWait::End : PipeWait::Failed;
        }
        if (dwAvailable > 0) {
            return PipeWait::Bytes;
        }
        ::Sleep(LOOK_INTERVAL_MS);
    }
}

bool IsPipe(HANDLE hHandle) {
    return ::GetFileType(hHandle) == FILE_TYPE_PIPE;
}
