#include "StandardOutputRelay.h"

#include <fcntl.h>
#include <poll.h>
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

}  // namespace

StandardOutputRelay::StandardOutputRelay() : output_(STDOUT_FILENO) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), "Cannot make a pipe");
    }
    modBinary::FileHandle readEnd(ends[0]);
    engineEnd_ = modBinary::FileHandle(ends[1]);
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
    while (WaitUnlessStopped(readEnd, POLLIN)) {
        const ssize_t got = ::read(readEnd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        const std::string_view bytes(buffer.data(), static_cast<std::size_t>(got));
        if (output_.Write(bytes) != WriteOutcome::Written) return;
    }
    stopped_ = true;
}
