/*
 * Returns a path's status, or nothing on failure, with errno stored through Error if the caller
 * passed a pointer.
 */
#include <cerrno>

#include "modBinary.h"
#include "platform/FileIo.h"

namespace modBinary {

std::optional<FileStatus> StatusOfPath(const std::string& Path, bool FollowLinks, int* Error) {
    FileStatus status;
    if (CurrentFileIo().StatusOfPath(Path.c_str(), FollowLinks, &status) == 0) return status;
    if (Error) *Error = errno;
    return std::nullopt;
}

}  // namespace modBinary
