#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/stop_signals.h"

int CreateOutputFile(const std::string& strPath) {
    // A FIFO waits for its reader, unless a stop signal ends the wait or came before it.
    struct stat status {};
    if (::lstat(strPath.c_str(), &status) == 0 && S_ISFIFO(status.st_mode) &&
        ReceivedStopSignal() != 0) {
        errno = EINTR;
        return -1;
    }
    return ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                  0666);
}

void StopWaitingForReader(int nFd) {
    ::fcntl(nFd, F_SETFL, ::fcntl(nFd, F_GETFL) | O_NONBLOCK);
}
