// Opening a file to read it without ever waiting on a FIFO or a device.
#pragma once

#include <string>

#include "modBinary.h"

namespace modBinary {

// Opens Name in the folder (following a link) and fills Info. Anything but an
// ordinary file is refused: "Cannot <Verb> <Path>: it is not an ordinary file."
FileHandle OpenReadable(SystemHandle folder, const std::string& name, const std::string& path,
                        const std::string& verb, FileStatus& info);
// The same for a path.
FileHandle OpenReadable(const std::string& path, const std::string& verb, FileStatus& info);

}  // namespace modBinary
