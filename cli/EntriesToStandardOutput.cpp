#include "EntriesToStandardOutput.h"

#include <iostream>

#include "CommandObserver.h"
#include "StandardOutputRelay.h"
#include "StandardStreams.h"
#include "StopReports.h"
#include "StopSignals.h"
#include "TerminalProgress.h"

namespace {

// Written over while it is read, the combined file would be lost, whatever the open mode.
void RefuseWritingOverInput(const std::string& combinedPath) {
    if (IsFileAt(StandardOutput(), combinedPath)) {
        throw modBinary::Error("Cannot write the entries to standard output: it is " +
                               combinedPath + " itself, which they would overwrite.");
    }
}

// The entries whose every byte reached the reader, of those the engine finished.
std::size_t EntriesWhole(const modBinary::CombinedListing& listing,
                         const std::vector<std::size_t>& entries, std::size_t finished,
                         std::int64_t bytesOut) {
    std::int64_t end = 0;
    std::size_t whole = 0;
    for (; whole < finished && whole < entries.size(); ++whole) {
        end += listing.Entries[entries[whole]].Entry.DataSize;
        if (end > bytesOut) break;
    }
    return whole;
}

// How the relay ended decides the outcome, whatever the engine saw of it.
void EndRelay(const StandardOutputRelay& relay, const modBinary::CombinedListing& listing,
              const std::vector<std::size_t>& entries, const CommandObserver& observer) {
    switch (relay.Outcome()) {
        case WriteOutcome::Written:
            return;
        case WriteOutcome::Stopped:
            throw StoppedWritingOut(
                EntriesWhole(listing, entries, observer.EntriesDone(), relay.BytesPassedOn()),
                entries.size());
        case WriteOutcome::Closed:
            throw ReaderGone();
        case WriteOutcome::Failed:
            throw modBinary::Error(std::string("Cannot write to standard output: ") +
                                   modBinary::SystemReason(relay.Error()) + ".");
    }
}

void WriteThroughRelay(const ExtractRequest& request, const modBinary::CombinedListing& listing,
                       const std::vector<std::size_t>& entries, CommandObserver& observer) {
    StandardOutputRelay relay;
    try {
        modBinary::WriteEntries(request.CombinedPath, entries, relay.EngineFd(), &observer);
        relay.Finish();
    } catch (const modBinary::Error&) {
        relay.Finish();
        // The engine's own failure, with the reader still there.
        if (relay.Outcome() == WriteOutcome::Written && StopSignal() == 0) throw;
    }
    EndRelay(relay, listing, entries, observer);
}

}  // namespace

// Standard output carries the bytes, so the names go to standard error; on a
// terminal the bytes would be broken up by the progress line, so there is none.
void WriteToStandardOutput(const ExtractRequest& request, const modBinary::CombinedListing& listing,
                           const std::vector<std::size_t>& entries, const Verbosity& shown) {
    RefuseWritingOverInput(request.CombinedPath);
    Verbosity beside = shown;
    beside.Quiet = shown.Quiet || IsTerminal(StandardOutput());
    CommandObserver observer(TerminalProgress(beside), shown.Verbose ? &std::cerr : nullptr);
    if (WaitsForAReader(StandardOutput())) {
        WriteThroughRelay(request, listing, entries, observer);
        return;
    }
    // A file takes the bytes at once: the engine writes them itself.
    try {
        modBinary::WriteEntries(request.CombinedPath, entries, StandardOutput(), &observer);
    } catch (const modBinary::StoppedError&) {
        throw StoppedWritingOut(observer.EntriesDone(), entries.size());
    }
}
