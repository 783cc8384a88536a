#include "RunCommands.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <iostream>
#include <stdexcept>

#include "CollisionWarnings.h"
#include "CommandObserver.h"
#include "ListingReport.h"
#include "SelectedFiles.h"
#include "StopSignals.h"
#include "modBinary.h"

namespace {

constexpr std::size_t UsualTerminalWidth = 80;

std::size_t TerminalWidth(int fd) {
    struct winsize size {};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return UsualTerminalWidth;
    return size.ws_col;
}

// A progress line is for a person watching, never for a log or a pipe.
std::optional<ProgressLine> TerminalProgress(const Verbosity& shown) {
    if (shown.Quiet || ::isatty(STDERR_FILENO) != 1) return std::nullopt;
    return ProgressLine(std::cerr, TerminalWidth(STDERR_FILENO), std::chrono::steady_clock::now);
}

// Names lost on a full disk or a closed pipe must not look like success.
void CheckNamesWritten(const Verbosity& shown) {
    if (shown.Verbose && !std::cout.flush()) {
        throw std::runtime_error("Cannot write the names of the entries.");
    }
}

}  // namespace

void Combine(const CombineRequest& request, const Verbosity& shown) {
    const SelectedFiles selected = SelectFiles(request.Files);
    // With --delete the engine refuses them outright.
    if (!request.DeleteAfter) WarnOfCollisions(request.Files, selected, std::cerr);
    CatchStopSignals();
    {
        CommandObserver observer(TerminalProgress(shown), shown.Verbose ? &std::cout : nullptr);
        modBinary::CombineOptions options;
        options.DeleteAfter = request.DeleteAfter;
        options.Observer = &observer;
        modBinary::CombineFiles(selected.FilePaths, request.OutputPath, selected.FileNames,
                                options);
    }
    CheckNamesWritten(shown);
}

void Extract(const ExtractRequest& request, const Verbosity& shown) {
    CatchStopSignals();
    {
        CommandObserver observer(TerminalProgress(shown), shown.Verbose ? &std::cout : nullptr);
        modBinary::ExtractOptions options;
        options.Observer = &observer;
        modBinary::ExtractFiles(request.CombinedPath, request.DestFolder, options);
    }
    CheckNamesWritten(shown);
}

void List(const ListRequest& request) {
    PrintListing(modBinary::ListFiles(request.CombinedPath), std::cout);
    // A listing lost on a full disk must not look like success.
    if (!std::cout.flush()) throw std::runtime_error("Cannot write the listing.");
}
