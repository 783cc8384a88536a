// Opening a file to read it without ever waiting on a FIFO or a device.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/FileDescriptor.h"

namespace modBinary {

// Opens Name in the folder (following a link) and fills Info. Anything but an
// ordinary file is refused: "Cannot <Verb> <Path>: it is not an ordinary file."
FileDescriptor OpenReadable(int folderFd, const std::string& name, const std::string& path,
                            const std::string& verb, struct stat& info);

}  // namespace modBinary
