#include "platform/terminal.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// A console is a terminal; a file, a pipe or NUL is not (the C library's isatty calls
// every character device a terminal, NUL included, so the console itself is asked).

namespace {

bool IsConsole(DWORD dwStandardHandle, DWORD& dwMode) {
    return ::GetConsoleMode(::GetStdHandle(dwStandardHandle), &dwMode) != 0;
}

UINT g_uFormerOutputCodePage = 0;

void RestoreOutputCodePage() {
    ::SetConsoleOutputCP(g_uFormerOutputCodePage);
}

}  // namespace

ErrorTerminal StandardErrorTerminal() {
    DWORD dwMode = 0;
    if (!IsConsole(STD_ERROR_HANDLE, dwMode)) {
        return ErrorTerminal::None;
    }
    const char* pszTerm = std::getenv("TERM");
    if (pszTerm != nullptr && std::strcmp(pszTerm, "dumb") == 0) {
        return ErrorTerminal::Plain;
    }
    // Consoles before Windows 10 refuse the mode and would print the escape sequences as
    // they are: the bar is then drawn with carriage returns and blanks alone.
    return (dwMode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
                   ::SetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE),
                                    dwMode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0
               ? ErrorTerminal::Escapes
               : ErrorTerminal::Plain;
}

bool IsStandardInputTerminal() {
    DWORD dwMode = 0;
    return IsConsole(STD_INPUT_HANDLE, dwMode);
}

// In text mode the C library ends a read at the first 0x1A byte, drops CR before LF and
// writes every LF as CR LF: images would lose bytes on the way in and gain them on the way
// out. A write to a pipe whose reader went away fails with an error here and raises no
// signal, so there is nothing to ignore. The texts are UTF-8: a console shows them so
// while the program runs, and gets its own code page back at the end.
void PrepareStandardStreams() {
    std::fflush(stdout);
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    DWORD dwMode = 0;
    if (IsConsole(STD_OUTPUT_HANDLE, dwMode) || IsConsole(STD_ERROR_HANDLE, dwMode)) {
        g_uFormerOutputCodePage = ::GetConsoleOutputCP();
        if (g_uFormerOutputCodePage != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8) != 0) {
            std::atexit(RestoreOutputCodePage);
        }
    }
}
