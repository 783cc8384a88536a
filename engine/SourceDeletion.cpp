/*
 * Deletes the sources of a finished combined file, except those that no longer match what was read
 * or may have a writer. DeleteSources groups the names by file; for each group it asks the
 * observer whether to stop, looks for writers, checks every name and only then unlinks those that
 * passed. A source left in place does not end the loop: its path and reason are collected, and one
 * Error at the end lists them all.
 */
#include "SourceDeletion.h"

#include <fcntl.h>

#include <cerrno>
#include <map>
#include <optional>
#include <utility>

#include "FileIo.h"
#include "FileUnchanged.h"
#include "NumberText.h"
#include "SystemError.h"
#include "WriterCheck.h"
#include "modBinary.h"

namespace modBinary {
namespace {

using Reason = std::optional<std::string>;

Reason CheckUnchanged(const ReadSource& source, SourceFolders& folders) {
    const OpenedFolder folder = folders.Open(source.Folder);
    if (folder.Fd < 0) return folder.Problem;
    struct stat now;
    // Looks at the name itself, as AtName did: where the name is a link, the link is what gets
    // unlinked, so the link is what must be unchanged.
    if (::fstatat(folder.Fd, source.Name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
        return SystemReason(errno);
    }
    // Identity is tested before the rest, so a file put in the old one's place gets its own reason
    // instead of counting as a change.
    if (IdOf(now) != IdOf(source.AtName)) return "another file took its place after it was read";
    if (!Unchanged(source.AtName, now)) return "it changed after it was read";
    return std::nullopt;
}

// A link is deleted, not what it leads to, so no writer of that can lose anything.
WriterCheck CheckWriters(const ReadSource& source, SourceFolders& folders, int combinedFd,
                         const std::string& outputPath) {
    if (IdOf(source.AtName) != source.Content) return {};
    const OpenedFolder folder = folders.Open(source.Folder);
    // No problem is reported from here; CheckUnchanged opens the folder again for each name and
    // gives the reason if that fails.
    if (folder.Fd < 0) return {};
    return CheckNoWriters(folder.Fd, source.Name, source.Content,
                          {combinedFd, source.Offset, outputPath}, source.Size);
}

Reason Unlink(const ReadSource& source, SourceFolders& folders) {
    const OpenedFolder folder = folders.Open(source.Folder);
    if (folder.Fd < 0) return folder.Problem;
    if (CurrentFileIo().UnlinkAt(folder.Fd, source.Name.c_str(), 0) != 0) {
        return SystemReason(errno);
    }
    return std::nullopt;
}

// Each name once, grouped by the file it names, groups in list order: removing
// one name of a file changes its ctime, so all its names are checked first.
std::vector<std::vector<const ReadSource*>> NamesByFile(const std::vector<ReadSource>& sources,
                                                        const std::set<FileId>& spared) {
    std::set<std::pair<FileId, std::string>> seen;
    std::map<FileId, std::size_t> groupOf;
    std::vector<std::vector<const ReadSource*>> groups;
    for (const ReadSource& source : sources) {
        // Matches both the file that was read and what stands at the name, so a link that leads to
        // a spared file is kept as well.
        if (spared.contains(source.Content) || spared.contains(IdOf(source.AtName))) continue;
        // A name listed twice is deleted once; a second unlink would fail and report a source as
        // left in place that is in fact gone.
        if (!seen.insert({source.FolderId, source.Name}).second) continue;
        // The first name of a file opens the next group and later names join it: a, c, b, where a
        // and b are hard links to one file, become {a, b}, {c}.
        const auto [at, isNew] = groupOf.try_emplace(IdOf(source.AtName), groups.size());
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
                   const std::set<FileId>& spared, int combinedFd, const std::string& outputPath,
                   ProgressObserver* observer) {
    std::string leftInPlace;
    int leftCount = 0;
    const auto leave = [&](const ReadSource& source, const std::string& reason) {
        // The count before the increment picks the separator, so the first source gets none.
        leftInPlace += (leftCount++ ? "; " : "") + source.Path + " (" + reason + ")";
    };
    const auto groups = NamesByFile(sources, spared);
    const std::size_t count = NameCount(groups);
    std::size_t index = 0;
    std::size_t deleted = 0;
    for (const auto& names : groups) {
        if (StopBefore(observer, *names.front(), index, count)) {
            throw StoppedWhileDeletingError(outputPath, deleted, count);
        }
        // Counts names, not groups: after a first group of three names the next file is reported
        // at index 3.
        index += names.size();
        folders.Trim();
        // One check serves the whole group, as its names all stand for the same file; a problem
        // found here leaves every one of them in place.
        const WriterCheck writers = CheckWriters(*names.front(), folders, combinedFd, outputPath);
        std::vector<const ReadSource*> unchanged;
        for (const ReadSource* source : names) {
            if (writers.Problem) {
                leave(*source, *writers.Problem);
            } else if (const Reason reason = CheckUnchanged(*source, folders)) {
                leave(*source, *reason);
            } else {
                unchanged.push_back(source);
            }
        }
        for (const ReadSource* source : unchanged) {
            if (const Reason reason = Unlink(*source, folders)) {
                leave(*source, *reason);
            } else {
                ++deleted;
            }
        }
    }
    // Reached only after every group was tried, so the sources not listed in the message have been
    // deleted or were spared.
    if (leftCount > 0) {
        throw Error("The combined file " + outputPath + " was written, but " +
                    (leftCount == 1 ? std::string("one source was")
                                    : Grouped(leftCount) + " sources were") +
                    " left in place: " + leftInPlace + ".");
    }
}

}  // namespace modBinary
