// What stands at a name that is neither a file nor a link, in words for a
// message that says why it was refused.
#pragma once

#include <sys/types.h>

namespace modBinary {

// "a folder", "a FIFO", "a socket" or "a device"; null for a file, a link or anything else.
const char* NonFileKind(mode_t mode);

}  // namespace modBinary
