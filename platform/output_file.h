#pragma once

// A file the program writes from the start, such as the trace: created, or emptied when it
// is there, never through a symbolic link, since one planted where the file goes would let
// the run overwrite a file of somebody else's choosing. Its bytes are written as they are on
// every system (no CR before LF).
//
// A FIFO or a pipe nobody reads makes the program wait (for its reader to open it, for room
// in it): a stop signal ends such a wait, as every wait on a stream.

#include <string>

// The descriptor, for write and close; -1 with errno set when it cannot be created (ELOOP
// for a symbolic link, EINTR when a stop signal ended the wait for a FIFO's reader or came
// before it).
int CreateOutputFile(const std::string& strPath);

// After a stop signal: a write to nFd that would wait for a reader fails at once instead
// (a file takes its bytes as ever).
void StopWaitingForReader(int nFd);
