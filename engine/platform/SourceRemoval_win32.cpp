// On Windows a source is held open sharing only reading and deletion: while
// it is held, no program can open it for writing, and one that has it open so
// already keeps it from being held at all. Its bytes are compared through that
// handle, and it is deleted through it: a file of one name goes with the held
// handle's own; each name of a file of several, through a handle of its own that
// shares as little, so that no writer finds a way in between.
#include <cerrno>
#include <vector>

#include "modBinary.h"
#include "platform/FileIo.h"
#include "platform/SourceRemoval.h"
#include "platform/Win32Calls_win32.h"

namespace modBinary {
namespace {

constexpr ULONG ShareWithoutWriters = FILE_SHARE_READ | FILE_SHARE_DELETE;

HANDLE OpenWithoutWriters(HANDLE folder, const std::string& name, ACCESS_MASK access) {
    return OpenInFolder(folder, name,
                        {access | FILE_READ_ATTRIBUTES, ShareWithoutWriters, FILE_OPEN,
                         FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT});
}

// Deleted once the last handle to it closes: the held one, after every name.
NameOutcome DeleteName(const NameToDelete& name, HANDLE heldHandle, const FileStatus& held) {
    NameOutcome outcome;
    const FileHandle file(OpenWithoutWriters(name.Folder, name.Name, DELETE));
    FileStatus status;
    if (!file.IsOpen() || StatusOfHandle(file.Get(), &status) != 0) {
        outcome.Error = errno;
        return outcome;
    }
    // What an open that will not follow a link says of another file at the name.
    if (status.Id != held.Id) {
        outcome.Error = ELOOP;
        return outcome;
    }
    // The held handle goes by the one name such a file has.
    const NTSTATUS deleted = SetDeleteOnClose(held.Links == 1 ? heldHandle : file.Get(), true);
    if (!NT_SUCCESS(deleted)) {
        FailWithStatus(deleted);
        outcome.Error = errno;
        return outcome;
    }
    outcome.Deleted = true;
    return outcome;
}

}  // namespace

SourceRemoval::SourceRemoval(SystemHandle folder, const std::string& name, const FileId& content) {
    held_ = FileHandle(OpenWithoutWriters(folder, name, GENERIC_READ | DELETE));
    if (!held_.IsOpen()) {
        if (errno == EBUSY) {
            problem_ = "a program has it open for writing, or keeps it from being deleted";
        } else {
            openError_ = errno;
        }
        return;
    }
    FileStatus info;
    if (StatusOfHandle(held_.Get(), &info) != 0) {
        problem_ = SystemReason(errno);
        return;
    }
    // Another file at the name is for the name's own check to report.
    compared_ = info.Id == content;
}

std::vector<NameOutcome> SourceRemoval::Delete(const std::vector<NameToDelete>& names) {
    std::vector<NameOutcome> outcomes;
    FileStatus held;
    const bool holding = compared_ && StatusOfHandle(held_.Get(), &held) == 0;
    for (const NameToDelete& name : names) {
        if (holding) {
            outcomes.push_back(DeleteName(name, held_.Get(), held));
            continue;
        }
        // A link goes as it is: what it leads to stays whole for any writer.
        NameOutcome outcome;
        outcome.Deleted = CurrentFileIo().UnlinkAt(name.Folder, name.Name.c_str(), 0) == 0;
        if (!outcome.Deleted) outcome.Error = errno;
        outcomes.push_back(outcome);
    }
    held_.Close();
    return outcomes;
}

}  // namespace modBinary
