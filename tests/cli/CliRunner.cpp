#include "CliRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace {

// An in-memory file: the child can write any amount without a reader keeping up.
class CaptureFile {
  public:
    CaptureFile() : fd_(::memfd_create("korvanel-cli-output", MFD_CLOEXEC)) {
        if (fd_ < 0) throw std::runtime_error(std::string("memfd_create: ") + std::strerror(errno));
    }
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;
    ~CaptureFile() { ::close(fd_); }

    int Fd() const { return fd_; }

    std::string Contents() const {
        std::string text;
        char chunk[4096];
        ssize_t got;
        while ((got = ::pread(fd_, chunk, sizeof chunk, static_cast<off_t>(text.size()))) > 0) {
            text.append(chunk, static_cast<std::size_t>(got));
        }
        return text;
    }

  private:
    int fd_;
};

class SpawnActions {
  public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }

    posix_spawn_file_actions_t* Get() { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_;
};

int WaitForExit(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
    }
    if (!WIFEXITED(status)) throw std::runtime_error("korvanel-cli did not exit normally");
    return WEXITSTATUS(status);
}

CliResult Spawn(const std::vector<std::string>& arguments, const std::string& workingFolder,
                const std::string& outPath) {
    std::vector<std::string> words{KORVANEL_CLI};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    CaptureFile out;
    CaptureFile err;
    SpawnActions actions;
    if (outPath.empty()) {
        posix_spawn_file_actions_adddup2(actions.Get(), out.Fd(), STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(actions.Get(), STDOUT_FILENO, outPath.c_str(), O_WRONLY,
                                         0);
    }
    posix_spawn_file_actions_adddup2(actions.Get(), err.Fd(), STDERR_FILENO);
    if (!workingFolder.empty()) {
        posix_spawn_file_actions_addchdir_np(actions.Get(), workingFolder.c_str());
    }

    pid_t child;
    const int failed = ::posix_spawn(&child, argv[0], actions.Get(), nullptr, argv.data(), environ);
    if (failed != 0) throw std::runtime_error(std::string("posix_spawn: ") + std::strerror(failed));
    CliResult result;
    result.ExitCode = WaitForExit(child);
    result.Out = out.Contents();
    result.Err = err.Contents();
    return result;
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& arguments, const std::string& workingFolder) {
    return Spawn(arguments, workingFolder, {});
}

CliResult RunCliWritingTo(const std::string& outPath, const std::vector<std::string>& arguments) {
    return Spawn(arguments, {}, outPath);
}
