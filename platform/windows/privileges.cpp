#include "platform/privileges.h"

// Windows has no set-user-id bit, and no right to port I/O that a process could hold and
// give up: the port driver library grants its ports to every program that loads it, and
// the program loads it only for direct I/O. So there is nothing to refuse and nothing to
// drop; the two calls answer that the program may go on.

bool CheckNotSetuid(const char* /*pszProgram*/, std::string& /*strError*/) {
    return true;
}

bool DropPrivileges(std::string& /*strError*/) {
    return true;
}
