#include <algorithm>
#include <cerrno>
#include <vector>

#include "modBinary.h"
#include "platform/FileIo.h"
#include "platform/PrivateName.h"
#include "platform/SourceRemoval.h"

namespace modBinary {
namespace {

constexpr int AsideAttempts = 16;
// A kill while a source is set aside leaves such a name: a second link of the
// file still at its own name or, once that went, bytes the combined file holds.
constexpr const char* AsideEnding = ".deleting";

// Where the file system cannot rename without replacing, a name is looked at
// first: only a program of ours could put a private one there meanwhile.
int RenameToFreeName(SystemHandle folder, const std::string& from, const std::string& to) {
    const FileIo& io = CurrentFileIo();
    if (io.RenameNoReplace(folder, from.c_str(), folder, to.c_str()) == 0) return 0;
    if (errno != EINVAL) return -1;
    FileStatus taken;
    if (io.StatusAt(folder, to.c_str(), false, &taken) == 0) {
        errno = EEXIST;
        return -1;
    }
    if (errno != ENOENT) return -1;
    return io.Rename(folder, from.c_str(), folder, to.c_str());
}

// A file system without links answers these; the name then goes aside whole.
bool NoLinks(int error) { return error == EPERM || error == EOPNOTSUPP || error == EMLINK; }

struct AsideName {
    std::size_t Index;  // of the name to delete
    SystemHandle Folder;
    std::string Own;
    std::string Name;
    bool OwnStands;        // a second link: the file keeps its own name too
    bool Settled = false;  // unlinked, or back at its own name only
};

// Names of one file set aside. Any not settled when this ends, as when an
// exception passes, are left at their own names.
class SetAside {
  public:
    explicit SetAside(std::size_t count) { names_.reserve(count); }
    ~SetAside() {
        for (AsideName& name : names_) {
            if (!name.Settled) Restore(name);
        }
    }
    SetAside(const SetAside&) = delete;
    SetAside& operator=(const SetAside&) = delete;

    // A second name for the file where the file system links, the file's own
    // otherwise. Returns why it could not be set aside, or 0.
    int Move(const NameToDelete& name, std::size_t index) {
        for (int attempt = 0; attempt < AsideAttempts; ++attempt) {
            names_.push_back(
                {index, name.Folder, name.Name, RandomPrivateName("", AsideEnding), true});
            const int error = LinkOrRename(names_.back());
            if (error == 0) return 0;
            names_.pop_back();
            if (error != EEXIST) return error;
        }
        return EEXIST;
    }

    // From here on a writer that looks for the source finds no file and makes
    // a new one; one that found it already is waiting on the lease. Returns why
    // the own name could not go, or 0.
    static int LeaveOwnName(AsideName& aside) {
        if (!aside.OwnStands) return 0;
        if (CurrentFileIo().UnlinkAt(aside.Folder, aside.Own.c_str(), 0) != 0) return errno;
        aside.OwnStands = false;
        return 0;
    }

    // Back at its own name alone; false, with the file kept under the aside
    // name and errno set, when it cannot go back there.
    static bool Restore(AsideName& aside) {
        aside.Settled = true;
        if (aside.OwnStands) {
            CurrentFileIo().UnlinkAt(aside.Folder, aside.Name.c_str(), 0);
            return true;
        }
        return RenameToFreeName(aside.Folder, aside.Name, aside.Own) == 0;
    }

    std::vector<AsideName>& Names() { return names_; }

  private:
    static int LinkOrRename(AsideName& aside) {
        const FileIo& io = CurrentFileIo();
        if (io.LinkAt(aside.Folder, aside.Own.c_str(), aside.Folder, aside.Name.c_str(), 0) == 0)
            return 0;
        if (!NoLinks(errno)) return errno;
        aside.OwnStands = false;
        return RenameToFreeName(aside.Folder, aside.Own, aside.Name) == 0 ? 0 : errno;
    }

    std::vector<AsideName> names_;
};

// A breaking lease reads as the type it is broken to; one that could not be
// read is taken as broken.
bool WriterArrived(SystemHandle held) { return CurrentFileIo().ReadLeaseHeld(held) != 1; }

// Every name back at its own name first, then what became of each told.
void RestoreAll(std::vector<AsideName>& names, std::vector<NameOutcome>& outcomes) {
    std::vector<int> failures(names.size(), 0);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!SetAside::Restore(names[i])) failures[i] = errno;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        NameOutcome& outcome = outcomes[names[i].Index];
        outcome.WriterArrived = true;
        if (failures[i] == 0) continue;
        outcome.KeptAs = names[i].Name;
        outcome.NameTaken = failures[i] == EEXIST;
    }
}

// Back to its own name after its own name could not go.
void KeepAfterFailure(AsideName& aside, NameOutcome& outcome, int error) {
    outcome.Error = error;
    if (SetAside::Restore(aside)) return;
    outcome.KeptAs = aside.Name;
    outcome.NameTaken = errno == EEXIST;
}

}  // namespace

SourceRemoval::SourceRemoval(SystemHandle folder, const std::string& name, const FileId& content) {
    const FileIo& io = CurrentFileIo();
    held_ = FileHandle(io.OpenToRead(folder, name.c_str(), ReadOpen::NoFollow | ReadOpen::NoWait));
    if (!held_.IsOpen()) {
        openError_ = errno;
        return;
    }
    FileStatus info;
    if (io.StatusOf(held_.Get(), &info) != 0) {
        problem_ = SystemReason(errno);
        return;
    }
    // Another file at the name is for the name's own check to report.
    if (info.Id != content) return;
    // Not the file's owner, or a file system without leases, is no refusal.
    leased_ = io.SetReadLease(held_.Get()) == 0;
    if (!leased_ && errno == EAGAIN) problem_ = "a program still has it open for writing";
    compared_ = !problem_;
}

// A writer's open looks the path up before it breaks the lease: one that found
// the name before it went but reaches the lease only after the last look is
// let through, once the lease is closed, into the unlinked file. That window is
// the kernel's own step from lookup to lease within one open; any writer that
// arrives before it breaks the lease in time, and any after it finds no file.
//
// Where the file system links, each name first gets a second, private one and
// the own names stay while the lease is first looked at: a writer that broke
// it by then keeps its file at its own name, whatever ends this run, as a kill
// would. Only a writer that arrives between that look and its own name going,
// one call, and a kill before its name comes back from the private one, leaves
// its bytes under the private name alone, for a later run to name. Without
// links the names go aside whole, and that window is from the move to the look.
// Without a lease no writer's arrival can be told, and the names go as they are.
std::vector<NameOutcome> SourceRemoval::Delete(const std::vector<NameToDelete>& names) {
    const FileIo& io = CurrentFileIo();
    std::vector<NameOutcome> outcomes(names.size());
    if (!leased_) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            outcomes[i].Deleted = io.UnlinkAt(names[i].Folder, names[i].Name.c_str(), 0) == 0;
            if (!outcomes[i].Deleted) outcomes[i].Error = errno;
        }
        return outcomes;
    }
    SetAside aside(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        outcomes[i].Error = aside.Move(names[i], i);
        outcomes[i].MoveFailed = outcomes[i].Error != 0;
    }
    if (WriterArrived(held_.Get())) {
        RestoreAll(aside.Names(), outcomes);
        return outcomes;
    }
    for (AsideName& name : aside.Names()) {
        if (const int error = SetAside::LeaveOwnName(name)) {
            KeepAfterFailure(name, outcomes[name.Index], error);
        }
    }
    if (WriterArrived(held_.Get())) {
        RestoreAll(aside.Names(), outcomes);
        return outcomes;
    }
    for (AsideName& name : aside.Names()) {
        if (name.Settled) continue;
        NameOutcome& outcome = outcomes[name.Index];
        if (io.UnlinkAt(name.Folder, name.Name.c_str(), 0) == 0) {
            name.Settled = true;
            outcome.Deleted = true;
        } else {
            KeepAfterFailure(name, outcome, errno);
        }
    }
    return outcomes;
}

}  // namespace modBinary
