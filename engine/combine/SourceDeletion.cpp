#include "combine/SourceDeletion.h"

#include <fcntl.h>

#include <cerrno>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "combine/WriterCheck.h"
#include "modBinary.h"
#include "names/Paths.h"
#include "names/PrivateName.h"
#include "platform/FileIo.h"
#include "platform/FileUnchanged.h"
#include "shared/MessageList.h"
#include "shared/NumberText.h"
#include "shared/SystemError.h"

namespace modBinary {
namespace {

using Reason = std::optional<std::string>;

constexpr int AsideAttempts = 16;
// A kill between the move aside and the unlink leaves the source under such a
// name: bytes the combined file holds as well.
constexpr const char* AsideEnding = ".deleting";

std::string ReasonGone(const ReadSource& source, const SourceFolders& folders, int error) {
    // An open that refuses to follow a link met one.
    if (error == ELOOP) return "another file took its place";
    if (error == ENOENT && folders.Replaced(source.Folder)) return "its folder was replaced";
    return SystemReason(error);
}

Reason CheckUnchanged(const ReadSource& source, SourceFolders& folders) {
    const OpenedFolder folder = folders.Open(source.Folder);
    if (folder.Fd < 0) return folder.Problem;
    struct stat now;
    if (::fstatat(folder.Fd, source.Name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
        return ReasonGone(source, folders, errno);
    }
    if (IdOf(now) != IdOf(source.AtName)) return "another file took its place";
    if (!Unchanged(source.AtName, now)) return "it changed after it was read";
    return std::nullopt;
}

// A link is deleted, not what it leads to, so no writer of that can lose anything.
WriterCheck CheckWriters(const ReadSource& source, SourceFolders& folders, int combinedFd,
                         const std::string& outputPath) {
    if (IdOf(source.AtName) != source.Content) return {};
    const OpenedFolder folder = folders.Open(source.Folder);
    if (folder.Fd < 0) return {};
    WriterCheck check = CheckNoWriters(folder.Fd, source.Name, source.Content,
                                       {combinedFd, source.Offset, outputPath}, source.Size);
    if (check.OpenError != 0) check.Problem = ReasonGone(source, folders, check.OpenError);
    return check;
}

// Where the file system cannot rename without replacing, a name is looked at
// first: only a program of ours could put a private one there meanwhile.
int RenameToFreeName(int folderFd, const std::string& from, const std::string& to) {
    if (CurrentFileIo().RenameNoReplace(folderFd, from.c_str(), folderFd, to.c_str()) == 0) {
        return 0;
    }
    if (errno != EINVAL) return -1;
    struct stat taken;
    if (::fstatat(folderFd, to.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    if (errno != ENOENT) return -1;
    return ::renameat(folderFd, from.c_str(), folderFd, to.c_str());
}

Reason Unlink(const ReadSource& source, SourceFolders& folders) {
    const OpenedFolder folder = folders.Open(source.Folder);
    if (folder.Fd < 0) return folder.Problem;
    if (CurrentFileIo().UnlinkAt(folder.Fd, source.Name.c_str(), 0) != 0) {
        return ReasonGone(source, folders, errno);
    }
    return std::nullopt;
}

struct AsideName {
    const ReadSource* Source;
    int FolderFd;  // open for the group's length: folders are trimmed only between groups
    std::string Name;
    bool Settled = false;  // unlinked, or back at its own name
};

// Names of one file moved aside. Any not settled when this ends, as when an
// exception passes, go back to their own names.
class SetAside {
  public:
    explicit SetAside(std::size_t count) { names_.reserve(count); }
    ~SetAside() {
        for (AsideName& name : names_) {
            if (!name.Settled) RenameToFreeName(name.FolderFd, name.Name, name.Source->Name);
        }
    }
    SetAside(const SetAside&) = delete;
    SetAside& operator=(const SetAside&) = delete;

    // From the move on, a writer that looks for the source finds no file and
    // makes a new one; one that found it already is waiting on the lease.
    // Returns why it could not be moved.
    Reason Move(const ReadSource& source, SourceFolders& folders) {
        const OpenedFolder folder = folders.Open(source.Folder);
        if (folder.Fd < 0) return folder.Problem;
        for (int attempt = 0; attempt < AsideAttempts; ++attempt) {
            names_.push_back({&source, folder.Fd, RandomPrivateName(AsideEnding)});
            const AsideName& name = names_.back();
            if (RenameToFreeName(folder.Fd, source.Name, name.Name) == 0) return std::nullopt;
            const int error = errno;
            names_.pop_back();
            if (error != EEXIST) return ReasonGone(source, folders, error);
        }
        return SystemReason(EEXIST);
    }

    std::vector<AsideName>& Names() { return names_; }

  private:
    std::vector<AsideName> names_;
};

// Returns why the source stays, and where, when its name was taken meanwhile.
std::string PutBack(AsideName& aside, const std::string& why) {
    const bool back = RenameToFreeName(aside.FolderFd, aside.Name, aside.Source->Name) == 0;
    const int error = errno;
    aside.Settled = true;
    if (back) return why;
    return why + "; it is kept as " + JoinPath(aside.Source->Folder, aside.Name) +
           (error == EEXIST ? ", since another file now stands at its name" : "");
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
        throw Error("The combined file " + outputPath + " was written, but " +
                    (left_.size() == 1 ? std::string("one source was")
                                       : Grouped(left_.size()) + " sources were") +
                    " left in place: " + ListedUpTo(left_, JoinedWithSemicolons) + ".");
    }

  private:
    std::vector<std::string> left_;
    std::size_t deleted_ = 0;
};

// Without a lease no writer's arrival can be told, and the names go as they are.
void UnlinkInPlace(const std::vector<const ReadSource*>& names, SourceFolders& folders,
                   Outcome& outcome) {
    for (const ReadSource* source : names) {
        if (const Reason reason = Unlink(*source, folders)) {
            outcome.Leave(*source, *reason);
        } else {
            outcome.Deleted();
        }
    }
}

// Every name of the file goes aside before the lease is looked at, so that a
// writer at any of them keeps the file. A writer's open looks the path up before
// it breaks the lease: one that found the name before the move but reaches the
// lease only after the look is let through, once the lease is closed, into the
// unlinked file. That window is the kernel's own step from lookup to lease
// within one open; any writer that arrives before it breaks the lease in time,
// and any after it finds no file.
void DeleteLeased(const std::vector<const ReadSource*>& names, const WriterCheck& writers,
                  SourceFolders& folders, Outcome& outcome) {
    SetAside aside(names.size());
    for (const ReadSource* source : names) {
        if (const Reason reason = aside.Move(*source, folders)) outcome.Leave(*source, *reason);
    }
    const bool writerArrived = WriterArrived(writers);
    for (AsideName& name : aside.Names()) {
        if (writerArrived) {
            outcome.Leave(*name.Source,
                          PutBack(name, "a program opened it for writing as it was being deleted"));
        } else if (CurrentFileIo().UnlinkAt(name.FolderFd, name.Name.c_str(), 0) == 0) {
            name.Settled = true;
            outcome.Deleted();
        } else {
            const int error = errno;
            outcome.Leave(*name.Source, PutBack(name, ReasonGone(*name.Source, folders, error)));
        }
    }
}

// Each name once, grouped by the file it names, groups in list order: removing
// one name of a file changes its ctime, so all its names are checked first.
std::vector<std::vector<const ReadSource*>> NamesByFile(const std::vector<ReadSource>& sources,
                                                        const std::set<FileId>& spared) {
    std::set<std::pair<FileId, std::string>> seen;
    std::map<FileId, std::size_t> groupOf;
    std::vector<std::vector<const ReadSource*>> groups;
    for (const ReadSource& source : sources) {
        if (spared.contains(source.Content) || spared.contains(IdOf(source.AtName))) continue;
        if (!seen.insert({source.FolderId, source.Name}).second) continue;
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
    Outcome outcome;
    const auto groups = NamesByFile(sources, spared);
    const std::size_t count = NameCount(groups);
    std::size_t index = 0;
    for (const auto& names : groups) {
        if (StopBefore(observer, *names.front(), index, count)) {
            throw StoppedWhileDeletingError(outputPath, outcome.DeletedCount(), count);
        }
        index += names.size();
        folders.Trim();
        const WriterCheck writers = CheckWriters(*names.front(), folders, combinedFd, outputPath);
        std::vector<const ReadSource*> unchanged;
        for (const ReadSource* source : names) {
            if (writers.Problem) {
                outcome.Leave(*source, *writers.Problem);
            } else if (const Reason reason = CheckUnchanged(*source, folders)) {
                outcome.Leave(*source, *reason);
            } else {
                unchanged.push_back(source);
            }
        }
        if (writers.Leased) {
            DeleteLeased(unchanged, writers, folders, outcome);
        } else {
            UnlinkInPlace(unchanged, folders, outcome);
        }
    }
    outcome.ThrowIfAnyLeft(outputPath);
}

}  // namespace modBinary
