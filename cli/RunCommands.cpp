#include "RunCommands.h"

#include <functional>
#include <iostream>
#include <stdexcept>

#include "ChangedNameWarnings.h"
#include "CollisionWarnings.h"
#include "CommandObserver.h"
#include "EntriesToStandardOutput.h"
#include "EntrySelection.h"
#include "FileList.h"
#include "LeftoverWarnings.h"
#include "ListingReport.h"
#include "ProgramName.h"
#include "SelectedFiles.h"
#include "StartupFileWarnings.h"
#include "StopReports.h"
#include "StopSignals.h"
#include "TerminalProgress.h"
#include "WindowsNameWarnings.h"
#include "modBinary.h"

namespace {

// Puts the paths of a list where the list stood among the operands: "a", a list of "b" and "c",
// then "d" gives a, b, c, d. An unreadable list throws.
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

bool NamesWritten(const Verbosity& shown, const StopAwareStreams& streams) {
    // Without -v there are no names to lose, so this is true at once. Otherwise the flush must
    // come first: names still in the buffer have no outcome yet.
    return !shown.Verbose ||
           (std::cout.flush() && streams.OutputOutcome() == WriteOutcome::Written);
}

// Whether the reader of the -v names on standard output went away.
std::function<bool()> OutputClosed(const StopAwareStreams& streams) {
    // The returned function holds a reference, so streams must outlive the observer that calls it.
    // Only Closed counts here; a failed write is left to NamesWritten.
    return [&streams] { return streams.OutputOutcome() == WriteOutcome::Closed; };
}

void ExtractIntoFolder(const ExtractRequest& request, const std::vector<std::size_t>& entries,
                       const Verbosity& shown, const StopAwareStreams& streams) {
    std::size_t extracted = 0;
    // Said after the progress line has ended.
    LeftoverWarnings leftovers(std::cerr);
    try {
        CommandObserver observer(TerminalProgress(shown), shown.Verbose ? &std::cout : nullptr,
                                 OutputClosed(streams));
        if (!request.KeepOldFiles)
            WarnOfStartupFilesReplaced(modBinary::FindStartupFilesAtRisk(
                                           request.CombinedPath, request.DestFolder, entries, {}),
                                       std::cerr);
        modBinary::ExtractOptions options;
        options.Leftovers = leftovers.Lines();
        options.KeepOldFiles = request.KeepOldFiles;
        options.Only = entries;
        options.Observer = &observer;
        modBinary::ExtractFiles(request.CombinedPath, request.DestFolder, options);
        extracted = observer.EntriesDone();
    } catch (const modBinary::StoppedError& stopped) {
        throw StoppedCommand(stopped);
    } catch (const modBinary::ExtractFailedError& failed) {
        throw std::runtime_error(std::string(failed.what()) + " Extracted and kept " +
                                 std::to_string(failed.FilesDone) + " of " +
                                 std::to_string(failed.FileCount) + " files.");
    }
    if (NamesWritten(shown, streams)) return;
    // A stop that came while the last names waited for room stopped only them.
    if (StopSignal() != 0) throw StoppedCommand(modBinary::StoppedError(extracted, extracted));
    // Names lost on a full disk or a closed pipe must not look like success.
    throw std::runtime_error("Cannot write the names of the entries.");
}

}  // namespace

void Combine(const CombineRequest& request, const Verbosity& shown,
             const StopAwareStreams& streams) {
    const std::vector<std::string> files = FilesToCombine(request);
    const SelectedFiles selected = SelectFiles(files);
    const modBinary::NameFindings names =
        modBinary::LookAtNames(selected.FilePaths, selected.FileNames);
    // With --delete the engine refuses them outright.
    if (!request.DeleteAfter) WarnOfCollisions(files, names.Collisions, std::cerr);
    WarnOfChangedNames(files, names.Changed, names.WindowsRefuses, std::cerr);
    WarnOfNamesWindowsRefuses(files, names.WindowsRefuses, std::cerr);
    CatchStopSignals();
    // Said after the progress line has ended.
    LeftoverWarnings leftovers(std::cerr);
    try {
        CommandObserver observer(TerminalProgress(shown), shown.Verbose ? &std::cout : nullptr,
                                 OutputClosed(streams));
        modBinary::CombineOptions options;
        options.Leftovers = leftovers.Lines();
        options.DeleteAfter = request.DeleteAfter;
        options.Observer = &observer;
        modBinary::CombineFiles(selected.FilePaths, request.OutputPath, selected.FileNames,
                                options);
    } catch (const modBinary::StoppedError& stopped) {
        throw StoppedCommand(stopped);
    } catch (const modBinary::StoppedWhileDeletingError& stopped) {
        throw StoppedDeleting(stopped);
    }
    // The output is in place and the sources are gone: calling that a failure
    // would send a script to do it again, from sources no longer there.
    if (!NamesWritten(shown, streams)) {
        std::cerr << ProgramName << ": warning: " << modBinary::PrintableName(request.OutputPath)
                  << " is complete, but not every name could be written to standard output.\n";
    }
}

void Extract(const ExtractRequest& request, const Verbosity& shown,
             const StopAwareStreams& streams) {
    const modBinary::CombinedListing listing = modBinary::ListFiles(request.CombinedPath);
    const std::vector<std::size_t> entries =
        SelectEntries(listing, request.Entries, request.CombinedPath);
    // Grown while the process has only this thread, the table never waits to grow.
    modBinary::GrowDescriptorTable();
    CatchStopSignals();
    if (request.ToStandardOutput) {
        WriteToStandardOutput(request, listing, entries, shown);
    } else {
        ExtractIntoFolder(request, entries, shown, streams);
    }
}

void List(const ListRequest& request) {
    // ListFiles finishes before printing starts, so a file it rejects leaves no partial listing.
    PrintListing(modBinary::ListFiles(request.CombinedPath), std::cout);
    // A listing lost on a full disk must not look like success.
    if (!std::cout.flush()) throw std::runtime_error("Cannot write the listing.");
}
