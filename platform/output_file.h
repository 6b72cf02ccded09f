#pragma once

// A file the program writes from the start, such as the trace: created, or emptied when it
// is there, never through a symbolic link, since one planted where the file goes would let
// the run overwrite a file of somebody else's choosing. Its bytes are written as they are on
// every system (no CR before LF).

#include <string>

// The descriptor, for write and close; -1 with errno set when it cannot be created (ELOOP
// for a symbolic link).
int CreateOutputFile(const std::string& strPath);
