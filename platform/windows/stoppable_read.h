#pragma once

// A read of a stream (a pipe, a console) that a stop ends. Such a read waits until bytes
// come or the writer goes, and nothing from another thread can be relied on to end it
// (Wine cancels no synchronous read, and knows no peek on a pipe that a Linux program
// gave it). So the read itself runs in a thread of its own, into a buffer of its own,
// while the caller waits for it in short steps and asks between them whether to stop. A
// read that a stop left waiting stays with that thread: the program ends without it.

#include <windows.h>

enum class StreamRead {
    Bytes,    // dwRead bytes (at least one) are in the buffer
    End,      // the writer is gone and everything was read
    Stopped,  // pfnStopped said so
    Failed,   // dwError says why
};

// Reads up to dwWanted bytes from hStream into pBuffer, one read of the system's.
StreamRead ReadStream(HANDLE hStream, void* pBuffer, DWORD dwWanted, DWORD& dwRead,
                      bool (*pfnStopped)(), DWORD& dwError);

// Whether a handle reads a stream rather than a file on a disk.
bool IsStream(HANDLE hHandle);
