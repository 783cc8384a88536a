// Starts the built korvanel-cli with the streams a test sets up for it.
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

class SpawnActions {
  public:
    SpawnActions();
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    ~SpawnActions();

    posix_spawn_file_actions_t* Get() { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_;
};

// An in-memory file: the child can write any amount without a reader keeping up.
class CaptureFile {
  public:
    CaptureFile();
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;
    ~CaptureFile();

    int Fd() const { return fd_; }
    std::string Contents() const;

  private:
    int fd_;
};

// workingFolder empty: the test's own. The stop signals start with their
// default action, whatever the test inherited, so that the program catches them.
pid_t SpawnCli(const std::vector<std::string>& arguments, const std::string& workingFolder,
               SpawnActions& actions);

// How the child ended: its exit status; throws when a signal ended it.
int WaitForExit(pid_t child);
