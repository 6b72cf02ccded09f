#include "platform/terminal.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

ErrorTerminal StandardErrorTerminal() {
    if (::isatty(STDERR_FILENO) == 0) {
        return ErrorTerminal::None;
    }
    const char* pszTerm = std::getenv("TERM");
    return pszTerm != nullptr && std::strcmp(pszTerm, "dumb") == 0 ? ErrorTerminal::Plain
                                                                   : ErrorTerminal::Escapes;
}

bool IsStandardInputTerminal() {
    return ::isatty(STDIN_FILENO) != 0;
}

// The streams carry bytes as they are already; only the end of a pipe's reader would end
// the program with SIGPIPE.
void PrepareStandardStreams() {
    std::signal(SIGPIPE, SIG_IGN);
}
