#pragma once

// A file or a stream that the program reads an image or the simulated chip from. A stream
// (a pipe, a FIFO) may keep the program waiting for its bytes: a stop signal ends that wait
// as every wait on a stream, and the read fails with EINTR.

#include <cstddef>
#include <cstdio>

enum class InputKind {
    File,    // a file, which has a length
    Folder,  // opens on some systems, but cannot be read
    Stream,  // a pipe, a FIFO, a device: no length
};

// What pStream reads, and a file's length (0 for anything else). False with nError set
// when the system cannot tell.
bool InspectInput(std::FILE* pStream, InputKind& kind, std::size_t& nLength, int& nError);

// Reads up to nBytes into pBuffer: fewer only at the end of the input or on a failure,
// which sets nError (EINTR when a stop signal ended a wait for a stream's bytes). A stream
// read with it is read with it alone.
std::size_t ReadInput(std::FILE* pStream, void* pBuffer, std::size_t nBytes, int& nError);
