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

struct CombineRequest {
    std::string OutputPath;
    std::vector<std::string> Files;
    bool DeleteAfter = false;
};

struct ExtractRequest {
    std::string CombinedPath;
    std::string DestFolder = ".";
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
