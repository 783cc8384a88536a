#include "RunCommands.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <iostream>
#include <stdexcept>

#include "CollisionWarnings.h"
#include "CommandObserver.h"
#include "EntrySelection.h"
#include "FileList.h"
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

std::vector<std::string> FilesToCombine(const CombineRequest& request) {
    std::vector<std::string> files;
    for (const FileOperand& operand : request.Sources) {
        if (!operand.IsList) {
            files.push_back(operand.Text);
            continue;
        }
        const std::vector<std::string> listed = ReadFileList(operand.Text, request.NulSeparated);
        files.insert(files.end(), listed.begin(), listed.end());
    }
    return files;
}

// A pipe or socket with no one left to read it.
bool ReaderWentAway(int fd) {
    struct pollfd output {
        fd, POLLOUT, 0
    };
    return ::poll(&output, 1, 0) == 1 && (output.revents & (POLLERR | POLLHUP)) != 0;
}

// Standard output carries the bytes, so the names go to standard error; on a
// terminal the bytes would be broken up by the progress line, so there is none.
void WriteToStandardOutput(const ExtractRequest& request, const std::vector<std::size_t>& entries,
                           const Verbosity& shown) {
    Verbosity beside = shown;
    beside.Quiet = shown.Quiet || ::isatty(STDOUT_FILENO) == 1;
    try {
        CommandObserver observer(TerminalProgress(beside), shown.Verbose ? &std::cerr : nullptr);
        modBinary::WriteEntries(request.CombinedPath, entries, STDOUT_FILENO, &observer);
    } catch (const modBinary::StoppedError&) {
        throw;
    } catch (const modBinary::Error&) {
        if (ReaderWentAway(STDOUT_FILENO)) throw ReaderGone();
        throw;
    }
}

void ExtractIntoFolder(const ExtractRequest& request, const std::vector<std::size_t>& entries,
                       const Verbosity& shown) {
    {
        CommandObserver observer(TerminalProgress(shown), shown.Verbose ? &std::cout : nullptr);
        modBinary::ExtractOptions options;
        options.KeepOldFiles = request.KeepOldFiles;
        options.Only = entries;
        options.Observer = &observer;
        modBinary::ExtractFiles(request.CombinedPath, request.DestFolder, options);
    }
    CheckNamesWritten(shown);
}

}  // namespace

void Combine(const CombineRequest& request, const Verbosity& shown) {
    const std::vector<std::string> files = FilesToCombine(request);
    const SelectedFiles selected = SelectFiles(files);
    // With --delete the engine refuses them outright.
    if (!request.DeleteAfter) WarnOfCollisions(files, selected, std::cerr);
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
    const std::vector<std::size_t> entries = SelectEntries(
        modBinary::ListFiles(request.CombinedPath), request.Entries, request.CombinedPath);
    CatchStopSignals();
    if (request.ToStandardOutput) {
        WriteToStandardOutput(request, entries, shown);
    } else {
        ExtractIntoFolder(request, entries, shown);
    }
}

void List(const ListRequest& request) {
    PrintListing(modBinary::ListFiles(request.CombinedPath), std::cout);
    // A listing lost on a full disk must not look like success.
    if (!std::cout.flush()) throw std::runtime_error("Cannot write the listing.");
}
