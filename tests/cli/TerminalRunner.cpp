/*
 * Runs the program as a child whose standard error, and on request its standard output, is one end
 * of a pseudo-terminal, and gathers what it wrote there with its exit code. Both public calls lead
 * to one routine: it opens the pair, prepares the terminal, spawns the child, closes its own copy
 * of the child's end and reads the master until no one holds that end. After that it waits for the
 * child and reads the capture file.
 */
#include "TerminalRunner.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "SpawnCli.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { Close(); }

    int Get() const { return fd_; }
    // May be called more than once: the first call leaves -1, so the destructor skips a descriptor
    // already closed by hand.
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_;
};

// The other end, once no one holds it open any more, reads as EIO.
std::string ReadUntilClosed(int master) {
    std::string bytes;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(master, chunk, sizeof chunk);
        if (got > 0) {
            bytes.append(chunk, static_cast<std::size_t>(got));
        } else if (got == 0 || errno == EIO) {
            return bytes;
        } else if (errno != EINTR) {
            Fail("read the terminal");
        }
    }
}

void MakeRawAndSized(int terminal, unsigned short columns) {
    struct termios mode;
    // Raw mode switches off output processing; without it a newline would reach the master as
    // carriage return and newline.
    if (::tcgetattr(terminal, &mode) != 0) Fail("tcgetattr");
    ::cfmakeraw(&mode);
    if (::tcsetattr(terminal, TCSANOW, &mode) != 0) Fail("tcsetattr");
    struct winsize size {};
    size.ws_col = columns;
    size.ws_row = 24;
    if (::ioctl(terminal, TIOCSWINSZ, &size) != 0) Fail("set the terminal's size");
}

CliResult RunOnTerminal(const std::vector<std::string>& arguments, const std::string& workingFolder,
                        bool outputToo, unsigned short columns) {
    const Descriptor master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (master.Get() < 0) Fail("posix_openpt");
    if (::grantpt(master.Get()) != 0 || ::unlockpt(master.Get()) != 0) Fail("unlockpt");
    Descriptor terminal(::open(::ptsname(master.Get()), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (terminal.Get() < 0) Fail("open the terminal");
    MakeRawAndSized(terminal.Get(), columns);

    CaptureFile out;
    SpawnActions actions;
    posix_spawn_file_actions_adddup2(actions.Get(), outputToo ? terminal.Get() : out.Fd(),
                                     STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(actions.Get(), terminal.Get(), STDERR_FILENO);
    const pid_t child = SpawnCli(arguments, workingFolder, actions);
    // While this copy is open the terminal still has a holder, and the read below would go on
    // waiting after the child has ended.
    terminal.Close();

    CliResult result;
    // Read before waiting: a child that fills the terminal's buffer blocks in its write until
    // someone reads, and so would not exit.
    result.Err = ReadUntilClosed(master.Get());
    result.ExitCode = WaitForExit(child);
    result.Out = out.Contents();
    return result;
}

}  // namespace

CliResult RunCliOnTerminal(const std::vector<std::string>& arguments,
                           const std::string& workingFolder, unsigned short columns) {
    return RunOnTerminal(arguments, workingFolder, false, columns);
}

CliResult RunCliWithOutputOnTerminal(const std::vector<std::string>& arguments,
                                     const std::string& workingFolder) {
    return RunOnTerminal(arguments, workingFolder, true, TerminalColumns);
}
