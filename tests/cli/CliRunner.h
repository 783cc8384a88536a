// Runs the built korvanel-cli and collects what it printed and how it ended.
#pragma once

#include <fcntl.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "TestFolder.h"

struct CliResult {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// The words of a command line, written as text or as paths, all as UTF-8.
class CliArguments {
  public:
    struct Word {
        Word(const char* text) : Text(text) {}
        Word(std::string text) : Text(std::move(text)) {}
        Word(const fs::path& path) : Text(Utf8(path)) {}
        std::string Text;
    };
    CliArguments(std::initializer_list<Word> words) {
        for (const Word& word : words) words_.push_back(word.Text);
    }
    CliArguments(std::vector<std::string> words) : words_(std::move(words)) {}
    const std::vector<std::string>& Words() const { return words_; }

  private:
    std::vector<std::string> words_;
};

// workingFolder empty: the test's own.
CliResult RunCli(const CliArguments& arguments, const fs::path& workingFolder = {});

// Standard output goes to outPath, opened with openFlags, instead of CliResult::Out.
CliResult RunCliWritingTo(const fs::path& outPath, const CliArguments& arguments,
                          int openFlags = O_WRONLY, const fs::path& workingFolder = {});

// Standard input holds Input.
CliResult RunCliReading(const std::string& input, const CliArguments& arguments,
                        const fs::path& workingFolder);

// Standard output is a pipe whose reader is already gone.
CliResult RunCliIntoClosedPipe(const CliArguments& arguments, const fs::path& workingFolder);

// What a shell reports for a program that SIGPIPE (13) ended; korvanel-cli.exe ends so too.
inline constexpr int ReaderGoneStatus = 128 + 13;

// The hint every usage error ends with.
inline constexpr const char* HelpHint = "Try 'korvanel-cli --help' for more information.\n";
