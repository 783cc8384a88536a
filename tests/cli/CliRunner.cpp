/*
 * Starts the command line program with posix_spawn, waits for it and hands back its exit code and
 * what it printed. The four public functions differ just in how they wire the child's standard
 * input and output, and each passes that wiring to Run as a callback. Run adds the capture of
 * standard error, spawns the child, and reads the capture files after the child has ended, so that
 * nothing it printed is missed.
 */
#include "CliRunner.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "SpawnCli.h"

namespace {

// Sets up what the child's standard input and output are; standard error is always captured.
using StreamSetup = std::function<void(SpawnActions& actions, const CaptureFile& out)>;

CliResult Run(const CliArguments& arguments, const fs::path& workingFolder,
              const StreamSetup& setUp) {
    CaptureFile out;
    CaptureFile err;
    SpawnActions actions;
    setUp(actions, out);
    posix_spawn_file_actions_adddup2(actions.Get(), err.Fd(), STDERR_FILENO);

    CliResult result;
    result.ExitCode = WaitForExit(SpawnCli(arguments.Words(), workingFolder.string(), actions));
    result.Out = out.Contents();
    result.Err = err.Contents();
    return result;
}

void CaptureOut(SpawnActions& actions, const CaptureFile& out) {
    posix_spawn_file_actions_adddup2(actions.Get(), out.Fd(), STDOUT_FILENO);
}

}  // namespace

CliResult RunCli(const CliArguments& arguments, const fs::path& workingFolder) {
    return Run(arguments, workingFolder, CaptureOut);
}

CliResult RunCliWritingTo(const fs::path& outPath, const CliArguments& arguments, int openFlags,
                          const fs::path& workingFolder) {
    return Run(arguments, workingFolder, [&](SpawnActions& actions, const CaptureFile&) {
        posix_spawn_file_actions_addopen(actions.Get(), STDOUT_FILENO, outPath.c_str(), openFlags,
                                         0);
    });
}

CliResult RunCliReading(const std::string& input, const CliArguments& arguments,
                        const fs::path& workingFolder) {
    const CaptureFile in;
    // The child shares this descriptor's file offset through dup2. pwrite leaves the offset where
    // it was, whereas a plain write would move it past the input and the child would find nothing
    // to read.
    if (::pwrite(in.Fd(), input.data(), input.size(), 0) != static_cast<ssize_t>(input.size())) {
        throw std::runtime_error(std::string("pwrite: ") + std::strerror(errno));
    }
    return Run(arguments, workingFolder, [&](SpawnActions& actions, const CaptureFile& out) {
        CaptureOut(actions, out);
        posix_spawn_file_actions_adddup2(actions.Get(), in.Fd(), STDIN_FILENO);
    });
}

CliResult RunCliIntoClosedPipe(const CliArguments& arguments, const fs::path& workingFolder) {
    int ends[2];
    // O_CLOEXEC keeps the original descriptors out of the child, which gets just the copy that
    // dup2 makes as its standard output.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
    }
    ::close(ends[0]);
    try {
        CliResult result =
            Run(arguments, workingFolder, [&](SpawnActions& actions, const CaptureFile&) {
                posix_spawn_file_actions_adddup2(actions.Get(), ends[1], STDOUT_FILENO);
            });
        ::close(ends[1]);
        return result;
    } catch (...) {
        ::close(ends[1]);
        throw;
    }
}
