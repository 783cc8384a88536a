#include "StandardOutputRelay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include "StopSignals.h"

namespace {

// As large as the engine's own writes, so that each goes in at once.
constexpr int RelayCapacity = 1 << 20;

// False once a stop signal came.
bool WaitForBytes(int readEnd) {
    struct pollfd waited[2] = {{readEnd, POLLIN, 0}, {StopSignalFd(), POLLIN, 0}};
    while (StopSignal() == 0) {
        if (::poll(waited, 2, -1) < 0 && errno != EINTR) return true;  // the read tells
        if (waited[1].revents != 0) return false;
        if (waited[0].revents != 0) return true;
    }
    return false;
}

}  // namespace

bool StandardOutputWaitsForAReader() {
    struct stat info {};
    return ::fstat(STDOUT_FILENO, &info) == 0 && !S_ISREG(info.st_mode) && !S_ISBLK(info.st_mode);
}

StandardOutputRelay::StandardOutputRelay() : output_(STDOUT_FILENO) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), "Cannot make a pipe");
    }
    OwnedFd readEnd(ends[0]);
    engineEnd_ = OwnedFd(ends[1]);
    // A smaller pipe works too, in more steps.
    ::fcntl(ends[1], F_SETPIPE_SZ, RelayCapacity);
    thread_ = std::thread([this, readEnd = std::move(readEnd)] { PassOn(readEnd.Get()); });
}

StandardOutputRelay::~StandardOutputRelay() { Finish(); }

void StandardOutputRelay::Finish() {
    engineEnd_.Close();
    if (thread_.joinable()) thread_.join();
}

// The read end closes with the thread's lambda, which fails the engine's next write.
void StandardOutputRelay::PassOn(int readEnd) {
    std::vector<char> buffer(RelayCapacity);
    while (WaitForBytes(readEnd)) {
        const ssize_t got = ::read(readEnd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        const std::string_view bytes(buffer.data(), static_cast<std::size_t>(got));
        if (output_.Write(bytes) != WriteOutcome::Written) return;
    }
    stopped_ = true;
}
