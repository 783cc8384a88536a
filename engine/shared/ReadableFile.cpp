#include "shared/ReadableFile.h"

#include <cerrno>

#include "modBinary.h"
#include "platform/FileIo.h"
#include "platform/SystemError.h"

namespace modBinary {
namespace {

// Opened without waiting, it is looked at before the first read.
FileHandle CheckedReadable(FileHandle fd, const std::string& path, const std::string& verb,
                           FileStatus& info) {
    const FileIo& io = CurrentFileIo();
    if (!fd.IsOpen()) ThrowSystemError("open", path, errno);
    if (io.StatusOf(fd.Get(), &info) != 0) ThrowSystemError("read", path, errno);
    if (info.Kind != FileKind::File)
        throw Error("Cannot " + verb + " " + path + ": it is not an ordinary file.");
    if (io.MakeBlocking(fd.Get()) != 0) ThrowSystemError("read", path, errno);
    return fd;
}

}  // namespace

// Opening a FIFO blocks until a writer comes, and a device may do anything.
FileHandle OpenReadable(SystemHandle folder, const std::string& name, const std::string& path,
                        const std::string& verb, FileStatus& info) {
    return CheckedReadable(
        FileHandle(CurrentFileIo().OpenToRead(folder, name.c_str(), ReadOpen::NoWait)), path, verb,
        info);
}

FileHandle OpenReadable(const std::string& path, const std::string& verb, FileStatus& info) {
    return CheckedReadable(
        FileHandle(CurrentFileIo().OpenPathToRead(path.c_str(), ReadOpen::NoWait)), path, verb,
        info);
}

}  // namespace modBinary
