#pragma once

// The program holds the right to raw port I/O for one moment only. It may be given the
// capability CAP_SYS_RAWIO (setcap on the binary); a setuid or setgid binary it refuses,
// because every file it then opens (a trace, an image, a chip file) would be opened with
// somebody else's rights. Right after the parallel ports are opened, every capability is
// given up for good, before options name files, settings load or the user interface
// starts; with the simulated board none is used at all.

#include <string>

// False with strError set when the program was started setuid or setgid (real and
// effective ids differ); the text says to use the capability instead.
bool CheckNotSetuid(const char* pszProgram, std::string& strError);

// Drops every capability (effective, permitted, inheritable and ambient) and sets
// no-new-privs, so that neither this process nor a program it starts can get one back.
// False with strError set (and the reason) when the kernel refused.
bool DropPrivileges(std::string& strError);
