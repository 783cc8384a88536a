// A korvanel-cli that runs while the test reads its standard output, so that
// the test can act at the moment the program reaches a point, not after a guess.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "CliRunner.h"
#include "SpawnCli.h"

class RunningCli {
  public:
    RunningCli(const std::vector<std::string>& arguments, const std::string& workingFolder);
    RunningCli(const RunningCli&) = delete;
    RunningCli& operator=(const RunningCli&) = delete;
    // A program the test did not wait for is killed, so that no test leaves one behind.
    ~RunningCli();

    // The next line of standard output without its newline; throws when the
    // output ends first or nothing comes within a generous deadline.
    std::string ReadLine();
    void Signal(int signal);
    // CliResult::Out holds what ReadLine did not take.
    CliResult Wait();

  private:
    bool ReadMore();

    pid_t child_ = -1;
    int outRead_ = -1;
    CaptureFile err_;
    std::string unread_;
};
