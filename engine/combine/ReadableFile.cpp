#include "combine/ReadableFile.h"

#include <fcntl.h>

#include <cerrno>

#include "modBinary.h"
#include "shared/SystemError.h"

namespace modBinary {

FileDescriptor OpenReadable(int folderFd, const std::string& name, const std::string& path,
                            const std::string& verb, struct stat& info) {
    // Opening a FIFO blocks until a writer comes, and a device may do anything:
    // open without waiting and look before the first read.
    FileDescriptor fd(
        ::openat(folderFd, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.IsOpen()) ThrowSystemError("open", path, errno);
    if (::fstat(fd.Get(), &info) != 0) ThrowSystemError("read", path, errno);
    if (!S_ISREG(info.st_mode))
        throw Error("Cannot " + verb + " " + path + ": it is not an ordinary file.");
    if (::fcntl(fd.Get(), F_SETFL, O_RDONLY) != 0) ThrowSystemError("read", path, errno);
    return fd;
}

}  // namespace modBinary
