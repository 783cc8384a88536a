// What korvanel-cli was asked to do, as its command line says.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

// -q and -v, taken before the command or after it.
struct Verbosity {
    bool Quiet = false;    // no progress line
    bool Verbose = false;  // each entry's name once it is done
};

// A FILE operand of combine, or a list of files given with -T.
struct FileOperand {
    std::string Text;
    bool IsList = false;
};

struct CombineRequest {
    std::string OutputPath;
    std::vector<FileOperand> Sources;  // in the order the command line gives them
    bool NulSeparated = false;         // the lists' paths end with NUL, not newline
    bool DeleteAfter = false;
};

struct ExtractRequest {
    std::string CombinedPath;
    std::vector<std::string> Entries;  // names or "#N"; none for every entry
    std::string DestFolder = ".";
    bool KeepOldFiles = false;
    bool ToStandardOutput = false;
};

struct ListRequest {
    std::string CombinedPath;
};

struct Requests {
    Verbosity Shown;
    CombineRequest Combine;
    ExtractRequest Extract;
    ListRequest List;
};

struct Commands {
    CLI::App* Combine;
    CLI::App* Extract;
    CLI::App* List;
};

// Parsing App fills in Filled.
Commands DefineCommandLine(CLI::App& app, Requests& filled);
