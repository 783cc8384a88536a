// A staged file on Windows is a hidden file that goes when its handle closes,
// so that a killed writer leaves nothing: it takes a free name by a second link
// made through the handle, which never replaces, or, where the file system has
// no links (FAT, exFAT), by a rename through the handle that does not replace
// either, once its deletion is called off. A file is replaced by ReplaceFileW,
// which keeps the replaced file under a backup name: its identity says whether
// it was the one planned, and any other goes back.
//
// Where there are links, the file is created to be deleted on close, so no
// moment leaves it behind. Where there are none, its deletion is marked just
// after it is made (one call a kill could fall between) and called off by the
// plain call every Windows has, since only Windows 10's extended call takes
// back a deletion the file was created with.
#include "platform/StagedFile.h"

#include <cerrno>
#include <utility>

#include "platform/FileIo.h"
#include "platform/PrivateName.h"
#include "platform/SystemError.h"
#include "platform/VolumeFlags_win32.h"
#include "platform/Win32Calls_win32.h"

namespace modBinary {
namespace {

constexpr int NameAttempts = 16;

bool Collided() { return errno == EEXIST; }
bool NoLinksHere() { return errno == EOPNOTSUPP || errno == ENOSYS; }

std::wstring InFolder(HANDLE folder, const std::string& name) {
    std::wstring path;
    std::wstring wide;
    if (!PathOfFolder(folder, path) || !Wide(name, wide)) return {};
    return path + L"\\" + wide;
}

// Without links the staged file itself takes the name, so it must outlive its
// handle; false when the name is taken.
bool RenameItselfWithoutReplacing(HANDLE file, HANDLE folder, const std::wstring& name,
                                  const std::string& finalPath) {
    NTSTATUS status =
        VolumeHasLinks(folder) ? CancelDeleteOnClose(file) : SetDeleteOnClose(file, false);
    if (NT_SUCCESS(status)) status = RenameOpenFile(file, folder, name, false);
    if (NT_SUCCESS(status)) return true;
    FailWithStatus(status);
    const int error = errno;
    SetDeleteOnClose(file, true);
    if (error != EEXIST) ThrowCreateError(finalPath, error);
    return false;
}

}  // namespace

bool IsLeftClaim(const FileStatus&) { return false; }

// Windows keeps one permission bit, read-only, and no owner by number.
std::optional<std::uint32_t> ModeKeptFrom(const FileStatus& replaced) {
    return replaced.Permissions & 0777;
}

StagedFile::StagedFile(SystemHandle folder, std::string finalName, std::string finalPath)
    : folderFd_(folder), finalName_(std::move(finalName)), finalPath_(std::move(finalPath)) {
    CreateNamed();
}

StagedFile::~StagedFile() {
    if (!committed_) RemoveTemporaryName();
}

void StagedFile::CreateNamed() {
    const bool links = VolumeHasLinks(folderFd_);
    const RelativeOpen staging{GENERIC_READ | GENERIC_WRITE | DELETE,
                               FILE_SHARE_READ | FILE_SHARE_DELETE, FILE_CREATE,
                               FILE_NON_DIRECTORY_FILE | (links ? ULONG{FILE_DELETE_ON_CLOSE} : 0u),
                               FILE_ATTRIBUTE_HIDDEN};
    std::string name;
    for (int attempt = 0; attempt < NameAttempts && !fd_.IsOpen(); ++attempt) {
        name = RandomPrivateName("", ".tmp");
        fd_ = FileHandle(OpenInFolder(folderFd_, name, staging));
        if (!fd_.IsOpen() && !Collided()) ThrowCreateError(finalPath_, errno);
    }
    if (!fd_.IsOpen()) ThrowCreateError(finalPath_, EEXIST);
    NoteWritable(fd_.Get());
    if (links) return;
    const NTSTATUS marked = SetDeleteOnClose(fd_.Get(), true);
    if (NT_SUCCESS(marked)) return;
    FailWithStatus(marked);
    const int error = errno;
    fd_.Close();
    CurrentFileIo().UnlinkAt(folderFd_, name.c_str(), 0);
    ThrowCreateError(finalPath_, error);
}

void StagedFile::RemoveTemporaryName() {
    if (!temporaryName_.empty()) CurrentFileIo().UnlinkAt(folderFd_, temporaryName_.c_str(), 0);
}

// False when the name is taken. The link is made through the handle itself.
bool StagedFile::LinkUnnamedAs(const std::string& name) {
    std::wstring wide;
    if (!NameInFolder(name, wide)) ThrowCreateError(finalPath_, errno);
    // Hidden only while its name is a temporary one; one that stays hidden loses nothing.
    ChangeAttributes(fd_.Get(), 0, FILE_ATTRIBUTE_HIDDEN);
    if (CurrentFileIo().LinkAt(fd_.Get(), "", folderFd_, name.c_str(), 0) == 0) return true;
    if (Collided()) return false;
    if (!NoLinksHere()) ThrowCreateError(finalPath_, errno);
    return RenameItselfWithoutReplacing(fd_.Get(), folderFd_, wide, finalPath_);
}

void StagedFile::LinkUnderTemporaryName() {
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        std::string name = RandomPrivateName("", ".tmp");
        if (LinkUnnamedAs(name)) {
            temporaryName_ = std::move(name);
            return;
        }
    }
    ThrowCreateError(finalPath_, EEXIST);
}

void StagedFile::SetMode(std::uint32_t mode) {
    if (CurrentFileIo().SetMode(fd_.Get(), mode) != 0) {
        ThrowSystemError("set the permissions of", finalPath_, errno);
    }
}

void StagedFile::CloseAfterNaming() {
    if (fd_.Close() != 0) ThrowSystemError("write", finalPath_, errno);
}

void StagedFile::SyncData() const {
    if (CurrentFileIo().Sync(fd_.Get()) != 0) ThrowSystemError("write", finalPath_, errno);
}

void StagedFile::SyncFolder() const {
    if (CurrentFileIo().Sync(folderFd_) != 0) {
        ThrowSystemError("write the folder of", finalPath_, errno);
    }
}

bool StagedFile::TakeFreeName(bool durable) {
    if (durable) SyncData();
    committed_ = LinkUnnamedAs(finalName_);
    if (!committed_) return false;
    CloseAfterNaming();
    if (durable) SyncFolder();
    return true;
}

// Named under a temporary name and closed, ready to take the final one.
void StagedFile::StageUnderTemporaryName(std::optional<std::uint32_t> mode, bool durable) {
    if (mode) SetMode(*mode);
    if (durable) SyncData();
    LinkUnderTemporaryName();
    CloseAfterNaming();
}

void StagedFile::Commit(bool durable) {
    committed_ = true;
    if (durable) SyncFolder();
}

void StagedFile::ReplaceExisting(std::optional<std::uint32_t> mode, bool durable) {
    StageUnderTemporaryName(mode, durable);
    if (CurrentFileIo().Rename(folderFd_, temporaryName_.c_str(), folderFd_, finalName_.c_str()) !=
        0) {
        ThrowCreateError(finalPath_, errno);
    }
    Commit(durable);
}

bool StagedFile::RenameTemporaryWithoutReplacing() {
    const char* from = temporaryName_.c_str();
    if (CurrentFileIo().RenameNoReplace(folderFd_, from, folderFd_, finalName_.c_str()) == 0) {
        return true;
    }
    if (Collided()) return false;
    ThrowCreateError(finalPath_, errno);
}

// The replaced file is kept under the temporary name: left there, it is said.
void StagedFile::RemoveReplaced() {
    committed_ = true;
    if (CurrentFileIo().UnlinkAt(folderFd_, temporaryName_.c_str(), 0) != 0) {
        throw Error("Cannot remove the old " + finalPath_ +
                    ", which the new one replaced: " + SystemReason(errno) + ". It is kept as " +
                    temporaryName_ + " in the same folder.");
    }
}

// Another file was replaced: it goes back to its name, and ours is gone with that.
void StagedFile::SwapBack() {
    if (CurrentFileIo().Rename(folderFd_, temporaryName_.c_str(), folderFd_, finalName_.c_str()) ==
        0) {
        temporaryName_.clear();
        return;
    }
    KeepTheOtherFile();
}

// ReplaceFileW moves the replaced file to the backup name first; what it moved is looked at after.
bool StagedFile::ExchangeIfStill(const FileId& planned) {
    const std::string backup = RandomPrivateName("", ".replaced");
    const std::wstring replaced = InFolder(folderFd_, finalName_);
    const std::wstring replacement = InFolder(folderFd_, temporaryName_);
    const std::wstring kept = InFolder(folderFd_, backup);
    if (replaced.empty() || replacement.empty() || kept.empty()) {
        ThrowCreateError(finalPath_, errno);
    }
    if (!ReplaceFileW(replaced.c_str(), replacement.c_str(), kept.c_str(),
                      REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return RenameTemporaryWithoutReplacing();
        // The replaced file went to the backup name, ours stayed where it was.
        if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
            CurrentFileIo().RenameNoReplace(folderFd_, backup.c_str(), folderFd_,
                                            finalName_.c_str());
        }
        FailWithWin32(error);
        ThrowCreateError(finalPath_, errno);
    }
    temporaryName_ = backup;
    FileStatus out;
    if (CurrentFileIo().StatusAt(folderFd_, backup.c_str(), false, &out) == 0 &&
        out.Id == planned) {
        RemoveReplaced();
        return true;
    }
    SwapBack();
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
