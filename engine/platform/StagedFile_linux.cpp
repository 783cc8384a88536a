#include "platform/StagedFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "modBinary.h"
#include "platform/FileIo.h"
#include "platform/NameClaim.h"
#include "platform/PosixStatus.h"
#include "platform/PrivateName.h"
#include "platform/SystemError.h"

namespace modBinary {
namespace {

constexpr int NameAttempts = 16;
constexpr mode_t NewFileMode = 0666;
// Until it is complete, a named temporary is for our eyes only.
constexpr mode_t StagingMode = 0600;

std::string RandomTemporaryName() { return RandomPrivateName("", ".tmp"); }

// File systems without unnamed files answer these; any other error is real.
bool UnnamedFilesUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

}  // namespace

std::optional<std::uint32_t> ModeKeptFrom(const FileStatus& replaced) {
    if (replaced.Owner != CurrentFileIo().CurrentUser()) return std::nullopt;
    return replaced.Permissions & 0777;
}

StagedFile::StagedFile(SystemHandle folder, std::string finalName, std::string finalPath)
    : folderFd_(folder), finalName_(std::move(finalName)), finalPath_(std::move(finalPath)) {
    // An unnamed file vanishes by itself on any failure, even a crash, and
    // taking a free name costs one link instead of a create and a rename.
    fd_ = FileHandle(CurrentFileIo().OpenUnnamed(folderFd_));
    if (!fd_.IsOpen()) {
        if (!UnnamedFilesUnsupported(errno)) ThrowCreateError(finalPath_, errno);
        CreateNamed();
    }
}

StagedFile::~StagedFile() {
    if (!committed_) RemoveTemporaryName();
}

void StagedFile::CreateNamed() {
    for (int attempt = 0; attempt < NameAttempts && !fd_.IsOpen(); ++attempt) {
        temporaryName_ = RandomTemporaryName();
        fd_ =
            FileHandle(::openat(folderFd_, temporaryName_.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, StagingMode));
        if (!fd_.IsOpen() && errno != EEXIST) ThrowCreateError(finalPath_, errno);
    }
    if (!fd_.IsOpen()) ThrowCreateError(finalPath_, EEXIST);
    createdNamed_ = true;
}

void StagedFile::RemoveTemporaryName() {
    if (!temporaryName_.empty()) ::unlinkat(folderFd_, temporaryName_.c_str(), 0);
}

bool StagedFile::LinkUnnamedAs(const std::string& name) {
    // Linking the descriptor itself saves resolving a /proc path; kernels before
    // 6.10 allow it only to privileged callers and answer ENOENT.
    const auto link = CurrentFileIo().LinkAt;
    if (link(fd_.Get(), "", folderFd_, name.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno == EEXIST) return false;
    const std::string self = "/proc/self/fd/" + std::to_string(fd_.Get());
    if (link(AT_FDCWD, self.c_str(), folderFd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
    if (errno != EEXIST) ThrowCreateError(finalPath_, errno);
    return false;
}

// Where the file system cannot rename without replacing, a second link does the
// same: it fails rather than replace. Where it has no links either, a claim does.
bool StagedFile::RenameTemporaryWithoutReplacing() {
    const char* from = temporaryName_.c_str();
    const char* to = finalName_.c_str();
    if (CurrentFileIo().RenameNoReplace(folderFd_, from, folderFd_, to) == 0) return true;
    if (errno == EEXIST) return false;
    if (errno != EINVAL) ThrowCreateError(finalPath_, errno);
    if (CurrentFileIo().LinkAt(folderFd_, from, folderFd_, to, 0) != 0) {
        if (errno == EEXIST) return false;
        if (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK) return RenameOverClaim();
        ThrowCreateError(finalPath_, errno);
    }
    RemoveTemporaryName();
    return true;
}

// Any file system can create a file only where none stands: that file of ours
// holds the name until the staged file is renamed over it. Marked at once, a
// claim a kill leaves is known as ours; only a kill between its creation and
// its mark, one call, leaves an empty file that is not.
bool StagedFile::RenameOverClaim() {
    FileHandle claim(::openat(folderFd_, finalName_.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, StagingMode));
    if (!claim.IsOpen()) {
        if (errno == EEXIST) return false;
        ThrowCreateError(finalPath_, errno);
    }
    // A mark that could not be written leaves the claim unmarked: taken for a user's file.
    CurrentFileIo().WriteAt(claim.Get(), ClaimMark.data(), ClaimMark.size(), 0);
    struct stat claimed;
    const bool known = ::fstat(claim.Get(), &claimed) == 0;
    claim.Close();
    if (::renameat(folderFd_, temporaryName_.c_str(), folderFd_, finalName_.c_str()) == 0) {
        return true;
    }
    const int error = errno;
    // Only the claim itself goes, never a file that took its place meanwhile.
    struct stat now;
    if (known && ::fstatat(folderFd_, finalName_.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        IdOf(now) == IdOf(claimed)) {
        ::unlinkat(folderFd_, finalName_.c_str(), 0);
    }
    ThrowCreateError(finalPath_, error);
}

void StagedFile::LinkUnderTemporaryName() {
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        std::string name = RandomTemporaryName();
        if (LinkUnnamedAs(name)) {
            // Moved, not copied: a copy could run out of memory and leave the link behind.
            temporaryName_ = std::move(name);
            return;
        }
    }
    ThrowCreateError(finalPath_, EEXIST);
}

void StagedFile::SetMode(std::uint32_t mode) {
    if (CurrentFileIo().SetMode(fd_.Get(), mode) == 0) return;
    // The file is ours, so a refusal means the file system keeps no permissions.
    if (errno == ENOSYS || errno == ENOTSUP || errno == EOPNOTSUPP || errno == EPERM) return;
    ThrowSystemError("set the permissions of", finalPath_, errno);
}

// An unnamed file was created with a new file's permissions already.
void StagedFile::GiveNamedFileItsMode(std::optional<std::uint32_t> mode) {
    if (mode) {
        SetMode(*mode);
    } else if (createdNamed_) {
        SetMode(NewFileMode & ~CurrentFileIo().CreationMask());
    }
}

// Some file systems report lost writes only when the file is closed.
void StagedFile::CloseAfterNaming() {
    if (fd_.Close() == 0) return;
    const int error = errno;
    if (committed_) ::unlinkat(folderFd_, finalName_.c_str(), 0);
    committed_ = false;
    ThrowSystemError(WriteAction, finalPath_, error);
}

void StagedFile::SyncData() const {
    if (CurrentFileIo().Sync(fd_.Get()) != 0) ThrowSystemError(WriteAction, finalPath_, errno);
}

void StagedFile::SyncFolder() const {
    if (CurrentFileIo().Sync(folderFd_) != 0) {
        ThrowSystemError("write the folder of", finalPath_, errno);
    }
}

bool StagedFile::TakeFreeName(bool durable) {
    if (!temporaryName_.empty()) GiveNamedFileItsMode(std::nullopt);
    if (durable) SyncData();
    committed_ =
        temporaryName_.empty() ? LinkUnnamedAs(finalName_) : RenameTemporaryWithoutReplacing();
    if (!committed_) return ReplaceLeftClaim(durable);
    CloseAfterNaming();
    if (durable) SyncFolder();
    return true;
}

// A taken name fails a rename without replacing before the file system is
// asked, so whether it needs claims is asked apart.
bool StagedFile::ReplaceLeftClaim(bool durable) {
    struct stat there;
    if (::fstatat(folderFd_, finalName_.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
        !LeftClaims(folderFd_).Is(finalName_, StatusFromStat(there))) {
        return false;
    }
    return ReplaceIfStill(IdOf(there), std::nullopt, durable);
}

// Named under a temporary name and closed, ready to take the final one.
void StagedFile::StageUnderTemporaryName(std::optional<std::uint32_t> mode, bool durable) {
    GiveNamedFileItsMode(mode);
    if (durable) SyncData();
    if (temporaryName_.empty()) LinkUnderTemporaryName();
    CloseAfterNaming();
}

void StagedFile::Commit(bool durable) {
    committed_ = true;
    if (durable) SyncFolder();
}

void StagedFile::ReplaceExisting(std::optional<std::uint32_t> mode, bool durable) {
    StageUnderTemporaryName(mode, durable);
    if (::renameat(folderFd_, temporaryName_.c_str(), folderFd_, finalName_.c_str()) != 0) {
        ThrowCreateError(finalPath_, errno);
    }
    Commit(durable);
}

// Where the file system cannot swap names, the name is looked at just before
// the rename, and a file put there between the two would be replaced.
bool StagedFile::RenameIfStill(const FileId& planned) {
    struct stat there;
    if (::fstatat(folderFd_, finalName_.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return RenameTemporaryWithoutReplacing();
        ThrowCreateError(finalPath_, errno);
    }
    if (IdOf(there) != planned) return false;
    if (::renameat(folderFd_, temporaryName_.c_str(), folderFd_, finalName_.c_str()) != 0) {
        ThrowCreateError(finalPath_, errno);
    }
    return true;
}

// After a swap the replaced file holds the temporary name: left there, it is said.
void StagedFile::RemoveReplaced() {
    committed_ = true;
    if (::unlinkat(folderFd_, temporaryName_.c_str(), 0) != 0) {
        throw Error("Cannot remove the old " + finalPath_ +
                    ", which the new one replaced: " + SystemReason(errno) + ". It is kept as " +
                    temporaryName_ + " in the same folder.");
    }
}

void StagedFile::SwapBack() {
    if (CurrentFileIo().ExchangeNames(folderFd_, temporaryName_.c_str(), finalName_.c_str()) == 0) {
        return;
    }
    KeepTheOtherFile();
}

// The names are swapped first and what came out is looked at after: a file put
// at the name meanwhile goes back to it.
bool StagedFile::ExchangeIfStill(const FileId& planned) {
    if (CurrentFileIo().ExchangeNames(folderFd_, temporaryName_.c_str(), finalName_.c_str()) != 0) {
        if (errno == ENOENT) return RenameTemporaryWithoutReplacing();
        if (errno == EINVAL) return RenameIfStill(planned);
        ThrowCreateError(finalPath_, errno);
    }
    struct stat out;
    const bool looked =
        ::fstatat(folderFd_, temporaryName_.c_str(), &out, AT_SYMLINK_NOFOLLOW) == 0;
    const int error = errno;
    if (looked && IdOf(out) == planned) {
        RemoveReplaced();
        return true;
    }
    SwapBack();
    if (!looked) ThrowCreateError(finalPath_, error);
    return false;
}

bool StagedFile::ReplaceIfStill(const FileId& planned, std::optional<std::uint32_t> mode,
                                bool durable) {
    StageUnderTemporaryName(mode, durable);
    if (!ExchangeIfStill(planned)) return false;
    Commit(durable);
    return true;
}

}  // namespace modBinary
