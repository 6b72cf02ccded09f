#pragma once

// A wait for the bytes of a pipe that a stop ends. A read of a pipe on Windows waits until
// bytes come or the writer goes, and nothing from another thread ends it (Wine cancels no
// synchronous read); so the pipe is asked how many bytes it holds, between short sleeps,
// until it holds some, it ends, or the program is to stop.

#include <windows.h>

enum class PipeWait {
    Bytes,    // dwAvailable bytes can be read without waiting
    End,      // the writer is gone and everything was read
    Stopped,  // pfnStopped said so
    Failed,   // dwError says why
};

PipeWait WaitForPipeBytes(HANDLE hPipe, bool (*pfnStopped)(), DWORD& dwAvailable, DWORD& dwError);

// Whether a handle is a pipe (an anonymous one or a named one).
bool IsPipe(HANDLE hHandle);
