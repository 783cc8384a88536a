// Runs the built korvanel-cli and collects what it printed and how it ended.
#pragma once

#include <fcntl.h>

#include <string>
#include <vector>

struct CliResult {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// workingFolder empty: the test's own.
CliResult RunCli(const std::vector<std::string>& arguments, const std::string& workingFolder = {});

// Standard output goes to outPath, opened with openFlags, instead of CliResult::Out.
CliResult RunCliWritingTo(const std::string& outPath, const std::vector<std::string>& arguments,
                          int openFlags = O_WRONLY, const std::string& workingFolder = {});

// Standard input holds Input.
CliResult RunCliReading(const std::string& input, const std::vector<std::string>& arguments,
                        const std::string& workingFolder);

// Standard output is a pipe whose reader is already gone.
CliResult RunCliIntoClosedPipe(const std::vector<std::string>& arguments,
                               const std::string& workingFolder);

// The hint every usage error ends with.
inline constexpr const char* HelpHint = "Try 'korvanel-cli --help' for more information.\n";
