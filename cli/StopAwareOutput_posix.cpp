/*
 * Sorts the descriptor once, at construction, so that WriteSome can try a write without blocking
 * and WaitForRoom can do the waiting, where a stop is heard.
 */
#include "StopAwareOutput.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "StopSignals.h"

namespace {

modBinary::FileHandle OpenNonBlocking(int fd) {
    // Opening the /proc link gives a new open file description; setting O_NONBLOCK on the old one
    // would change it for other processes too.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return modBinary::FileHandle(
        ::open(self.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
}

}  // namespace

// A file or a disk takes its bytes in bounded time; only what a reader drains can hold them.
bool WaitsForAReader(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode) && !S_ISBLK(info.st_mode);
}

StopAwareOutput::StopAwareOutput(int fd) : fd_(fd) {
    struct stat info {};
    if (!WaitsForAReader(fd) || ::fstat(fd, &info) != 0) return;
    socket_ = S_ISSOCK(info.st_mode);
    if (!socket_) nonBlocking_ = OpenNonBlocking(fd);
}

long StopAwareOutput::WriteSome(std::string_view bytes) {
    // A socket cannot be reopened through /proc, so the flags ask for the same on each call.
    if (socket_) return ::send(fd_, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    return ::write(nonBlocking_.IsOpen() ? nonBlocking_.Get() : fd_, bytes.data(), bytes.size());
}

bool StopAwareOutput::WaitForRoom() { return WaitUnlessStopped(fd_, POLLOUT); }
