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
// A kill between the move aside and the unlink leaves the source under such a
// name: bytes the combined file holds as well.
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

struct AsideName {
    std::size_t Index;  // of the name to delete
    SystemHandle Folder;
    std::string Own;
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
            if (!name.Settled) RenameToFreeName(name.Folder, name.Name, name.Own);
        }
    }
    SetAside(const SetAside&) = delete;
    SetAside& operator=(const SetAside&) = delete;

    // From the move on, a writer that looks for the source finds no file and
    // makes a new one; one that found it already is waiting on the lease.
    // Returns why it could not be moved, or 0.
    int Move(const NameToDelete& name, std::size_t index) {
        for (int attempt = 0; attempt < AsideAttempts; ++attempt) {
            names_.push_back({index, name.Folder, name.Name, RandomPrivateName("", AsideEnding)});
            if (RenameToFreeName(name.Folder, name.Name, names_.back().Name) == 0) return 0;
            const int error = errno;
            names_.pop_back();
            if (error != EEXIST) return error;
        }
        return EEXIST;
    }

    std::vector<AsideName>& Names() { return names_; }

  private:
    std::vector<AsideName> names_;
};

// Back to its own name, or kept under the aside one, said in the outcome.
void PutBack(AsideName& aside, NameOutcome& outcome) {
    const bool back = RenameToFreeName(aside.Folder, aside.Name, aside.Own) == 0;
    const int error = errno;
    aside.Settled = true;
    if (back) return;
    outcome.KeptAs = aside.Name;
    outcome.NameTaken = error == EEXIST;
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
// the name before the move but reaches the lease only after the look is let
// through, once the lease is closed, into the unlinked file. That window is
// the kernel's own step from lookup to lease within one open; any writer that
// arrives before it breaks the lease in time, and any after it finds no file.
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
    // A breaking lease reads as the type it is broken to; one that could not be
    // read is taken as broken.
    const bool writerArrived = io.ReadLeaseHeld(held_.Get()) != 1;
    for (AsideName& name : aside.Names()) {
        NameOutcome& outcome = outcomes[name.Index];
        if (writerArrived) {
            outcome.WriterArrived = true;
            PutBack(name, outcome);
        } else if (io.UnlinkAt(name.Folder, name.Name.c_str(), 0) == 0) {
            name.Settled = true;
            outcome.Deleted = true;
        } else {
            outcome.Error = errno;
            PutBack(name, outcome);
        }
    }
    return outcomes;
}

}  // namespace modBinary
