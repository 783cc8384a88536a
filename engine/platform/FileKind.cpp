/*
 * Tests the type bits of a mode in turn; block and character devices share one wording.
 */
#include "platform/FileKind.h"

#include <sys/stat.h>

namespace modBinary {

const char* NonFileKind(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return nullptr;
}

}  // namespace modBinary
