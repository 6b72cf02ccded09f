#include "platform/output_file.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

#include "platform/windows/windows_text.h"

int CreateOutputFile(const std::string& strPath) {
    const std::wstring strWide = WideText(strPath);
    const DWORD dwAttributes = ::GetFileAttributesW(strWide.c_str());
    if (dwAttributes != INVALID_FILE_ATTRIBUTES &&
        (dwAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        errno = ELOOP;
        return -1;
    }
    // Binary: in text mode every line feed of the file would become CR LF.
    return ::_wopen(strWide.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
}

// A pipe in no-wait mode ends a write that finds it full at once, with what fitted.
void StopWaitingForReader(int nFd) {
    const HANDLE hOutput = reinterpret_cast<HANDLE>(::_get_osfhandle(nFd));
    if (hOutput != INVALID_HANDLE_VALUE && ::GetFileType(hOutput) == FILE_TYPE_PIPE) {
        DWORD dwMode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
        ::SetNamedPipeHandleState(hOutput, &dwMode, nullptr, nullptr);
    }
}
