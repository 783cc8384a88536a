// korvanel-cli: packs, unpacks and lists combined files from a shell or a script.
#include <CLI/CLI.hpp>
#include <csignal>
#include <exception>
#include <iostream>
#include <string>

#include "CommandLine.h"
#include "ProgramName.h"
#include "RunCommands.h"
#include "StopSignals.h"
#include "modBinary.h"

namespace {

constexpr int Failure = 1;
constexpr int UsageError = 2;
// What a shell reports for a program that a signal ended.
constexpr int SignalStatusBase = 128;

int ReportUsageError(const CLI::App& app, const CLI::ParseError& error) {
    // --help and --version arrive here too, as a successful end of parsing.
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(error);
    std::cerr << ProgramName << ": " << error.what() << '\n'
              << "Try '" << ProgramName << " --help' for more information.\n";
    return UsageError;
}

// A stop is no failure: the message says what the command left done.
int ReportStop(const modBinary::StoppedError& stopped) {
    std::cerr << ProgramName << ": stopped";
    if (stopped.FilesDone == 0) {
        std::cerr << "; nothing was written.\n";
    } else {
        std::cerr << " after " << stopped.FilesDone << " of " << stopped.FileCount << " files.\n";
    }
    return SignalStatusBase + StopSignal();
}

int Run(const Commands& commands, const Requests& requests) {
    try {
        if (commands.Combine->parsed()) {
            Combine(requests.Combine, requests.Shown);
        } else if (commands.Extract->parsed()) {
            Extract(requests.Extract, requests.Shown);
        } else {
            List(requests.List);
        }
    } catch (const modBinary::StoppedError& stopped) {
        return ReportStop(stopped);
    } catch (const ReaderGone&) {
        return SignalStatusBase + SIGPIPE;
    } catch (const std::exception& error) {
        std::cerr << ProgramName << ": " << error.what() << '\n';
        return Failure;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Past the file-size limit a write then fails with EFBIG, reported like any other.
    std::signal(SIGXFSZ, SIG_IGN);
    CLI::App app{"Packs files into one combined file and unpacks it again.", ProgramName};
    app.set_version_flag("--version", std::string(ProgramName) + " " + KORVANEL_VERSION);
    Requests requests;
    const Commands commands = DefineCommandLine(app, requests);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return ReportUsageError(app, error);
    }
    return Run(commands, requests);
}
