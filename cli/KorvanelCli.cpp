#include "KorvanelCli.h"

#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>
#include <string>

#include "CommandLine.h"
#include "ProgramName.h"
#include "RunCommands.h"
#include "StopAwareStreams.h"
#include "StopReports.h"
#include "modBinary.h"

namespace {

constexpr int Failure = 1;
constexpr int UsageError = 2;

int ReportUsageError(const CLI::App& app, const CLI::ParseError& error) {
    // --help and --version arrive here too, as a successful end of parsing.
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(error);
    std::cerr << ProgramName << ": " << modBinary::PrintableMessage(error.what()) << '\n'
              << "Try '" << ProgramName << " --help' for more information.\n";
    return UsageError;
}

// A stream that failed before, on a progress line say, still carries the last word.
void Say(const std::string& message) {
    std::cerr.clear();
    std::cerr << ProgramName << ": " << modBinary::PrintableMessage(message) << '\n';
}

int Run(const Commands& commands, const Requests& requests, const StopAwareStreams& streams) {
    try {
        if (commands.Combine->parsed()) {
            Combine(requests.Combine, requests.Shown, streams);
        } else if (commands.Extract->parsed()) {
            Extract(requests.Extract, requests.Shown, streams);
        } else {
            List(requests.List);
        }
    } catch (const CommandStopped& stopped) {
        // A stop may come without text; then the exit status alone reports it.
        if (*stopped.what() != '\0') Say(stopped.what());
        return stopped.Status();
    } catch (const std::exception& error) {
        Say(error.what());
        return Failure;
    }
    return 0;
}

}  // namespace

int KorvanelCli(int argc, char** argv, const std::string& version) {
    // Declared first and so destroyed last: the commands keep references to it while they run.
    const StopAwareStreams streams;
    CLI::App app{"Packs files into one combined file and unpacks it again.", ProgramName};
    app.set_version_flag("--version", std::string(ProgramName) + " " + version);
    Requests requests;
    const Commands commands = DefineCommandLine(app, requests);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return ReportUsageError(app, error);
    }
    return Run(commands, requests, streams);
}
