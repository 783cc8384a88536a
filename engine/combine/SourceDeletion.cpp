/*
 * Deletes the files a combine has read, one file at a time with all its names together.
 * DeleteSources groups the sources by the file at each name, holds that file through a
 * SourceRemoval and compares its bytes with the combined file. Each name is then checked against
 * the status recorded for it, and those that pass go to the same SourceRemoval to be deleted.
 * Outcome gathers what had to stay, so one source left in place does not keep the next from being
 * tried, and a single error at the end lists them.
 */
#include "combine/SourceDeletion.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "modBinary.h"
#include "names/Paths.h"
#include "platform/FileIo.h"
#include "platform/FileUnchanged.h"
#include "platform/SourceRemoval.h"
#include "platform/SystemError.h"
#include "shared/ByteTransfer.h"

namespace modBinary {
namespace {

using Reason = std::optional<std::string>;

std::string ReasonGone(const ReadSource& source, const SourceFolders& folders, int error) {
    // An open that refuses to follow a link met one.
    if (error == ELOOP) return "another file took its place";
    // The name was looked up in the folder, not by its whole path, so a file missing there may
    // only mean that the path now leads to another folder.
    if (error == ENOENT && folders.Replaced(source.Folder)) return "its folder was replaced";
    return SystemReason(error);
}

Reason CheckUnchanged(const ReadSource& source, SourceFolders& folders) {
    const OpenedFolder folder = folders.Open(source.Folder);
    if (!folder.IsOpen()) return folder.Problem;
    FileStatus now;
    if (CurrentFileIo().StatusAt(folder.Folder, source.Name.c_str(), false, &now) != 0) {
        return ReasonGone(source, folders, errno);
    }
    // Identity is tested first, so that a different file at the name is told as such and not as a
    // change to the file that was read.
    if (now.Id != source.AtName.Id) return "another file took its place";
    if (!Unchanged(source.AtName, now)) return "it changed after it was read";
    return std::nullopt;
}

// A link is deleted, not what it leads to, so no writer of that can lose anything.
SourceRemoval HoldAgainstWriters(const ReadSource& source, SourceFolders& folders) {
    // For a link, AtName holds the link's own identity and Content that of the file behind it, so
    // the two differ.
    if (source.AtName.Id != source.Content) return {};
    const OpenedFolder folder = folders.Open(source.Folder);
    // No reason is given here: CheckUnchanged opens the folder of each name itself and returns its
    // Problem.
    if (!folder.IsOpen()) return {};
    return SourceRemoval(folder.Folder, source.Name, source.Content);
}

// Why the held source must not go: the last word, held or not, is its bytes,
// since a writer through a mapping that has closed since leaves no trace in the times.
Reason WhyKept(const ReadSource& source, const SourceRemoval& removal, SourceFolders& folders,
               SystemHandle combined, const std::string& outputPath) {
    if (removal.OpenError() != 0) return ReasonGone(source, folders, removal.OpenError());
    if (removal.Problem()) return removal.Problem();
    const std::optional<SystemHandle> held = removal.ToCompare();
    if (!held) return std::nullopt;
    try {
        // The source is read from its start and the combined file from Offset: with Offset 1000
        // and Size 50, bytes 0 to 49 are compared with bytes 1000 to 1049.
        if (!SameBytes({*held, 0, source.Name}, {combined, source.Offset, outputPath},
                       source.Size)) {
            return "it changed after it was read";
        }
    } catch (const Error&) {
        // Bytes that could not be compared are not known to be in the combined file, so the source
        // stays and the next file is still tried.
        return "it could not be read again to compare it with what was combined";
    }
    return std::nullopt;
}

std::string WhyLeft(const ReadSource& source, const NameOutcome& outcome,
                    const SourceFolders& folders) {
    std::string why = outcome.WriterArrived
                          ? "a program opened it for writing as it was being deleted"
                          : ReasonGone(source, folders, outcome.Error);
    // With KeptAs set, the file stands in its folder under that other name, so the message must
    // give the path or the user could not find it.
    if (outcome.KeptAs.empty()) return why;
    return why + "; it is kept as " + JoinPath(source.Folder, outcome.KeptAs) +
           (outcome.NameTaken ? ", since another file now stands at its name" : "");
}

class Outcome {
  public:
    void Leave(const ReadSource& source, const std::string& reason) {
        left_.push_back(source.Path + " (" + reason + ")");
    }
    void Deleted() { ++deleted_; }
    std::size_t DeletedCount() const { return deleted_; }
    void ThrowIfAnyLeft(const std::string& outputPath) const {
        if (left_.empty()) return;
        // The combined file is complete by now, so the message says so before it lists what
        // stayed.
        throw Error("The combined file " + outputPath + " was written, but " +
                    (left_.size() == 1 ? std::string("one source was")
                                       : Grouped(left_.size()) + " sources were") +
                    " left in place: " + ListedUpTo(left_, JoinedWithSemicolons) + ".");
    }

  private:
    std::vector<std::string> left_;
    std::size_t deleted_ = 0;
};

// Those that could not be moved aside are told first, as they were left first.
void DeleteNames(const std::vector<const ReadSource*>& names, SourceRemoval& removal,
                 SourceFolders& folders, Outcome& outcome) {
    std::vector<const ReadSource*> opened;
    std::vector<NameToDelete> toDelete;
    for (const ReadSource* source : names) {
        const OpenedFolder folder = folders.Open(source->Folder);
        if (!folder.IsOpen()) {
            outcome.Leave(*source, folder.Problem);
            continue;
        }
        // Filled in step with toDelete, so that index i means the same name in both and in the
        // outcomes; a name whose folder did not open is in neither.
        opened.push_back(source);
        // These handles stay open until Delete has used them: Open closes no open folder, only
        // Trim does, and that runs between groups.
        toDelete.push_back({folder.Folder, source->Name});
    }
    const std::vector<NameOutcome> outcomes = removal.Delete(toDelete);
    // Two passes over the same outcomes: if only the second of three failed to move, it is
    // reported first, then the first and the third.
    for (const bool moveFailures : {true, false}) {
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            if (outcomes[i].MoveFailed != moveFailures) continue;
            if (outcomes[i].Deleted) {
                outcome.Deleted();
            } else {
                outcome.Leave(*opened[i], WhyLeft(*opened[i], outcomes[i], folders));
            }
        }
    }
}

// Each name once, grouped by the file it names, groups in list order: removing
// one name of a file changes its change time, so all its names are checked first.
std::vector<std::vector<const ReadSource*>> NamesByFile(const std::vector<ReadSource>& sources,
                                                        const std::set<FileId>& spared) {
    // Keyed by the folder's identity and not its path, so a name reached through two paths to one
    // folder is taken once.
    std::set<std::pair<FileId, std::string>> seen;
    std::map<FileId, std::size_t> groupOf;
    std::vector<std::vector<const ReadSource*>> groups;
    for (const ReadSource& source : sources) {
        // Content catches a link that leads to a spared file, AtName.Id a name that is the spared
        // file itself.
        if (spared.contains(source.Content) || spared.contains(source.AtName.Id)) continue;
        if (!seen.insert({source.FolderId, source.Name}).second) continue;
        // The size is the index a new group will get. For names of files A, B, A, the first A gets
        // 0, B gets 1, and the last A finds 0 and joins the first.
        const auto [at, isNew] = groupOf.try_emplace(source.AtName.Id, groups.size());
        if (isNew) groups.emplace_back();
        groups[at->second].push_back(&source);
    }
    return groups;
}

std::size_t NameCount(const std::vector<std::vector<const ReadSource*>>& groups) {
    std::size_t count = 0;
    for (const auto& names : groups) count += names.size();
    return count;
}

// Tells the observer which file goes next; true when it asks to stop instead.
bool StopBefore(ProgressObserver* observer, const ReadSource& next, std::size_t index,
                std::size_t count) {
    // Without an observer nobody can ask to stop, so the deletion runs to its end.
    if (!observer) return false;
    Progress now;
    now.Deleting = true;
    now.EntryIndex = index;
    now.EntryCount = count;
    now.EntryName = next.Name;
    observer->Progressed(now);
    return observer->StopRequested();
}

}  // namespace

void DeleteSources(const std::vector<ReadSource>& sources, SourceFolders& folders,
                   const std::set<FileId>& spared, SystemHandle combined,
                   const std::string& outputPath, ProgressObserver* observer) {
    Outcome outcome;
    const auto groups = NamesByFile(sources, spared);
    const std::size_t count = NameCount(groups);
    std::size_t index = 0;
    for (const auto& names : groups) {
        // Asked before anything of the group is touched, so a stop never falls between two names
        // of one file. A group holds at least one name, so front is valid.
        if (StopBefore(observer, *names.front(), index, count)) {
            throw StoppedWhileDeletingError(outputPath, outcome.DeletedCount(), count);
        }
        // Progress counts names, not files: for groups of two names and one, the count is 3 and
        // the observer hears index 0, then 2.
        index += names.size();
        // Must come before this group opens its folders, since it may close every descriptor and
        // the handles taken below have to last until DeleteNames returns.
        folders.Trim();
        SourceRemoval removal = HoldAgainstWriters(*names.front(), folders);
        const Reason held = WhyKept(*names.front(), removal, folders, combined, outputPath);
        std::vector<const ReadSource*> unchanged;
        for (const ReadSource* source : names) {
            // The names of a group are one file, so a reason found through the first of them keeps
            // them all.
            if (held) {
                outcome.Leave(*source, *held);
            } else if (const Reason reason = CheckUnchanged(*source, folders)) {
                outcome.Leave(*source, *reason);
            } else {
                unchanged.push_back(source);
            }
        }
        DeleteNames(unchanged, removal, folders, outcome);
    }
    outcome.ThrowIfAnyLeft(outputPath);
}

}  // namespace modBinary
