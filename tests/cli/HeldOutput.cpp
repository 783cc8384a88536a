/*
 * Makes outputs that block or fail for a child process, and watches the child until it waits on
 * one or ends. The constructor opens both ends; the caller gives ProgramEnd to the child and then
 * calls Handed, so that Released can later read a pipe to its end. The waits look up system call
 * numbers under /proc, which ties them to Linux. They take a direct child of the test that has not
 * been waited for yet.
 */
#include "HeldOutput.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "SpawnCli.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Long enough for a machine under any load; reached only when something is broken.
constexpr auto Deadline = std::chrono::seconds(120);

void FillToTheBrim(int writeEnd) {
    // The flags belong to the open pipe, not to this descriptor, so the child's copy shares them.
    // They are put back at the end; otherwise the child's writes would fail with EAGAIN instead of
    // blocking.
    const int flags = ::fcntl(writeEnd, F_GETFL);
    ::fcntl(writeEnd, F_SETFL, flags | O_NONBLOCK);
    const std::string chunk(4096, 'f');
    while (::write(writeEnd, chunk.data(), chunk.size()) > 0) {
    }
    // Smaller pieces fill what a page left.
    while (::write(writeEnd, "f", 1) > 0) {
    }
    if (errno != EAGAIN) Fail("fill the pipe");
    ::fcntl(writeEnd, F_SETFL, flags);
}

using CallTest = bool (*)(long number);

// Some architectures have no poll call of their own and the C library uses ppoll there, so either
// number counts.
bool IsPoll(long number) {
#ifdef SYS_poll
    if (number == SYS_poll) return true;
#endif
    return number == SYS_ppoll;
}

bool IsWrite(long number) { return number == SYS_write; }

// /proc/PID/task/TID/syscall starts with the number of the call the thread waits in.
bool AnyThreadIn(pid_t child, CallTest isTheCall) {
    // If the folder cannot be opened, the iterator starts at its end and the answer is false.
    std::error_code ignored;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(child) + "/task", ignored)) {
        std::ifstream syscall(task.path() / "syscall");
        long number = -1;
        // A thread that is not blocked shows the word "running" instead of a number; the read then
        // fails and the thread is passed over.
        if (syscall >> number && isTheCall(number)) return true;
    }
    return false;
}

void WaitUntilIn(pid_t child, CallTest isTheCall) {
    const auto until = std::chrono::steady_clock::now() + Deadline;
    while (!AnyThreadIn(child, isTheCall)) {
        int status;
        // This also collects the exit status, so a child found ended here cannot be waited for
        // again. After a normal return it is still the caller's to wait for.
        if (::waitpid(child, &status, WNOHANG) == child) {
            throw std::runtime_error("korvanel-cli ended before it waited for its output");
        }
        if (std::chrono::steady_clock::now() > until) {
            throw std::runtime_error("korvanel-cli never waited for its output");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

HeldOutput::HeldOutput(HeldKind kind) : kind_(kind) {
    if (kind == HeldKind::SuspendedTerminal) {
        testEnd_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (testEnd_ < 0 || ::grantpt(testEnd_) != 0 || ::unlockpt(testEnd_) != 0) {
            Fail("open a terminal");
        }
        programEnd_ = ::open(::ptsname(testEnd_), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (programEnd_ < 0) Fail("open the terminal");
        // Raw mode turns off output processing, so a newline is not turned into a carriage return
        // and newline, and Released gives back the bytes as the program wrote them.
        struct termios mode;
        ::tcgetattr(programEnd_, &mode);
        ::cfmakeraw(&mode);
        ::tcsetattr(programEnd_, TCSANOW, &mode);
        // As Ctrl-S does: nothing more reaches the screen.
        if (::tcflow(programEnd_, TCOOFF) != 0) Fail("suspend the terminal");
        return;
    }
    int ends[2];
    // Close-on-exec keeps these two descriptors out of the child, which holds only the copies that
    // dup2 makes for its standard streams.
    if (::pipe2(ends, O_CLOEXEC) != 0) Fail("pipe2");
    testEnd_ = ends[0];
    programEnd_ = ends[1];
    if (kind == HeldKind::FullPipe) {
        FillToTheBrim(programEnd_);
    } else {
        ::close(testEnd_);
        testEnd_ = -1;
    }
}

HeldOutput::~HeldOutput() {
    if (programEnd_ >= 0) ::close(programEnd_);
    if (testEnd_ >= 0) ::close(testEnd_);
}

void HeldOutput::Handed() {
    if (kind_ == HeldKind::SuspendedTerminal) return;  // the terminal needs its side open
    ::close(programEnd_);
    // While the test held a writing end, the read loop in Released would never see the end of the
    // pipe. ProgramEnd is -1 from here on.
    programEnd_ = -1;
}

std::string HeldOutput::Released() {
    // A closed pipe has no reading end, so there is nothing to collect.
    if (testEnd_ < 0) return {};
    if (kind_ == HeldKind::SuspendedTerminal) {
        ::tcflow(programEnd_, TCOON);
        ::close(programEnd_);
        programEnd_ = -1;
    }
    // For a full pipe this begins with the filler bytes, ahead of what the program wrote.
    std::string bytes;
    char chunk[65536];
    ssize_t got;
    // With no one left holding the program's side, a terminal reads as EIO.
    while ((got = ::read(testEnd_, chunk, sizeof chunk)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0) bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
}

void WaitUntilPolling(pid_t child) { WaitUntilIn(child, IsPoll); }

void WaitUntilWriting(pid_t child) { WaitUntilIn(child, IsWrite); }

int WaitForExitOrKill(pid_t child) {
    const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    if (pidFd < 0) Fail("pidfd_open");
    // A pidfd becomes readable when the process ends, which gives a wait with a time limit. It
    // does not collect the child, so WaitForExit can still do that below.
    struct pollfd ended {
        pidFd, POLLIN, 0
    };
    const auto deadline = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline);
    int polled;
    while ((polled = ::poll(&ended, 1, static_cast<int>(deadline.count()))) < 0 && errno == EINTR) {
    }
    ::close(pidFd);
    if (polled == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        throw std::runtime_error("korvanel-cli did not end before the deadline");
    }
    return WaitForExit(child);
}
