/*
 * Starts the program with its standard output on a pipe and its standard error in a capture file,
 * and hands the output over line by line. ReadMore moves bytes from the pipe into a buffer,
 * ReadLine cuts lines from that buffer, and Wait drains what remains before it collects the exit
 * code.
 */
#include "RunningCli.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

// Long enough for a machine under any load; reached only when something is broken.
constexpr int DeadlineMilliseconds = 120'000;

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

RunningCli::RunningCli(const std::vector<std::string>& arguments,
                       const std::string& workingFolder) {
    // Both ends close on exec, so the child keeps just the copy made as its standard output. The
    // parent must close its own write end after the start, or the pipe would never report its end.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) Fail("pipe2");
    outRead_ = ends[0];
    SpawnActions actions;
    posix_spawn_file_actions_adddup2(actions.Get(), ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(actions.Get(), err_.Fd(), STDERR_FILENO);
    // When a constructor throws, the destructor does not run, so both ends have to be closed here.
    try {
        child_ = SpawnCli(arguments, workingFolder, actions);
    } catch (...) {
        ::close(ends[0]);
        ::close(ends[1]);
        throw;
    }
    ::close(ends[1]);
}

RunningCli::~RunningCli() {
    // Wait sets the id to -1 once the child is collected, so a number the system may have given to
    // another process is not signalled.
    if (child_ > 0) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
    ::close(outRead_);
}

bool RunningCli::ReadMore() {
    struct pollfd ready {
        outRead_, POLLIN, 0
    };
    int polled;
    // A signal that interrupts the wait starts it again with the full deadline.
    while ((polled = ::poll(&ready, 1, DeadlineMilliseconds)) < 0 && errno == EINTR) {
    }
    if (polled < 0) Fail("poll");
    if (polled == 0) throw std::runtime_error("korvanel-cli printed nothing before the deadline");
    char chunk[4096];
    ssize_t got;
    while ((got = ::read(outRead_, chunk, sizeof chunk)) < 0 && errno == EINTR) {
    }
    if (got < 0) Fail("read the output");
    unread_.append(chunk, static_cast<std::size_t>(got));
    // A read of zero bytes means that the write end is closed; callers take false as the end of
    // the output.
    return got > 0;
}

std::string RunningCli::ReadLine() {
    std::size_t end;
    // One read may bring several lines or part of one, so the buffer is searched first and what
    // follows the newline stays for the next call.
    while ((end = unread_.find('\n')) == std::string::npos) {
        if (!ReadMore()) throw std::runtime_error("korvanel-cli ended its output: " + unread_);
    }
    std::string line = unread_.substr(0, end);
    unread_.erase(0, end + 1);
    return line;
}

void RunningCli::Signal(int signal) {
    if (::kill(child_, signal) != 0) Fail("kill");
}

CliResult RunningCli::Wait() {
    // The pipe is emptied before the wait, because a child blocked on a full pipe would never
    // exit.
    while (ReadMore()) {
    }
    CliResult result;
    result.ExitCode = WaitForExit(child_);
    child_ = -1;
    result.Out = unread_;
    result.Err = err_.Contents();
    return result;
}
