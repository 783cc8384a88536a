/*
 * Starts the program through posix_spawn and gives tests the pieces around that call: owners for
 * the spawn structures, an in-memory file for output, and a wait that yields the exit code. A
 * caller first adds its stream redirections to a SpawnActions, then passes it to SpawnCli, and
 * reads a CaptureFile once the child has ended.
 */
#include "SpawnCli.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace {

class SpawnAttributes {
  public:
    SpawnAttributes() { posix_spawnattr_init(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }

    posix_spawnattr_t* Get() { return &attributes_; }

  private:
    posix_spawnattr_t attributes_;
};

}  // namespace

SpawnActions::SpawnActions() { posix_spawn_file_actions_init(&actions_); }

SpawnActions::~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }

// The descriptor closes on exec, so a child gets it just where a caller duplicates it onto one of
// the child's streams.
CaptureFile::CaptureFile() : fd_(::memfd_create("korvanel-cli-output", MFD_CLOEXEC)) {
    if (fd_ < 0) throw std::runtime_error(std::string("memfd_create: ") + std::strerror(errno));
}

CaptureFile::~CaptureFile() { ::close(fd_); }

std::string CaptureFile::Contents() const {
    std::string text;
    char chunk[4096];
    ssize_t got;
    // The child's duplicate shares its file offset with this descriptor, so a plain read would
    // start where the child stopped writing. pread takes its own position, the number of bytes
    // gathered so far, and leaves the shared offset alone.
    while ((got = ::pread(fd_, chunk, sizeof chunk, static_cast<off_t>(text.size()))) > 0) {
        text.append(chunk, static_cast<std::size_t>(got));
    }
    return text;
}

pid_t SpawnCli(const std::vector<std::string>& arguments, const std::string& workingFolder,
               SpawnActions& actions) {
    std::vector<std::string> words{KORVANEL_CLI};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so words must be complete before this loop and
    // stay unchanged until the spawn.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    if (!workingFolder.empty()) {
        // This adds to the caller's own actions, so an object used for a second start would still
        // carry the folder change.
        posix_spawn_file_actions_addchdir_np(actions.Get(), workingFolder.c_str());
    }

    SpawnAttributes attributes;
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, so a test run with one of these ignored would
    // otherwise pass that on to the child.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(attributes.Get(), &defaults);
    // Without this flag posix_spawn disregards the set of signals given above.
    posix_spawnattr_setflags(attributes.Get(), POSIX_SPAWN_SETSIGDEF);

    pid_t child;
    const int failed =
        ::posix_spawn(&child, argv[0], actions.Get(), attributes.Get(), argv.data(), environ);
    // posix_spawn returns the error number itself, so the message is made from that value and not
    // from errno.
    if (failed != 0) throw std::runtime_error(std::string("posix_spawn: ") + std::strerror(failed));
    return child;
}

int WaitForExit(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
    }
    if (!WIFEXITED(status)) throw std::runtime_error("korvanel-cli did not exit normally");
    return WEXITSTATUS(status);
}
