/*
 * Provides console helpers on POSIX: how standard error is shown and how wide it is, ignoring
 * SIGPIPE, and reading an answer line. ReadAnswerLine polls standard input with a 100 ms timeout,
 * so the caller's stop check runs between bytes even while no input arrives.
 */
#include "platform/console_io.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t UNKNOWN_COLUMNS = 80;
constexpr int STOP_POLL_MS = 100;

}  // namespace

ErrorTerminal StandardErrorTerminal() {
    // TERM set to "dumb" gives Plain. Any other value, or no TERM at all, gives Escapes.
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

std::size_t StandardErrorColumns() {
    struct winsize size {};
    // The ioctl fails when standard error is not a terminal, and a terminal may report zero
    // columns; both cases fall back to 80.
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
        return UNKNOWN_COLUMNS;
    }
    return size.ws_col;
}

AnswerRead ReadAnswerLine(std::string& strLine, bool (*pfnStopped)()) {
    strLine.clear();
    for (;;) {
        // Checked before every poll, so a stop is noticed within about 100 ms.
        if (pfnStopped()) {
            return AnswerRead::Stopped;
        }
        struct pollfd input = {STDIN_FILENO, POLLIN, 0};
        const int nReady = ::poll(&input, 1, STOP_POLL_MS);
        // An interrupted poll counts as a timeout and goes back to the stop check.
        if (nReady < 0 && errno != EINTR) {
            return AnswerRead::Failed;
        }
        if (nReady <= 0) {
            continue;
        }
        char c = 0;
        // Reads one byte at a time, so nothing past the newline is taken from standard input. A
        // carriage return before the newline stays in the line.
        const ssize_t nRead = ::read(STDIN_FILENO, &c, 1);
        if (nRead < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return AnswerRead::Failed;
        }
        if (nRead == 0) {
            // A last line without a newline is still returned as Line; only an empty remainder
            // gives EndOfInput.
            return strLine.empty() ? AnswerRead::EndOfInput : AnswerRead::Line;
        }
        if (c == '\n') {
            return AnswerRead::Line;
        }
        strLine += c;
    }
}
