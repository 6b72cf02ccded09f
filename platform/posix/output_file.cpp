#include "platform/output_file.h"

#include <fcntl.h>

int CreateOutputFile(const std::string& strPath) {
    return ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
}
