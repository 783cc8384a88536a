#include "extract/RefusedNames.h"

#include <cerrno>
#include <optional>
#include <utility>

#include "extract/ProbeFile.h"
#include "modBinary.h"
#include "names/Paths.h"
#include "names/TravellingNames.h"
#include "platform/FileIo.h"
#include "platform/SystemError.h"
#include "platform/WindowsNames.h"

namespace modBinary {
namespace {

// FUSE exFAT answers a name with ":" or "?" as if the folder were gone, and
// FUSE FAT one outside ASCII as if it were not allowed to write there, though
// the entry's bytes were just written there; only while the folder is still
// there is that the name's fault.
bool FolderStillThere(SystemHandle folder, const std::string& DestFolder) {
    FileStatus open;
    FileStatus named;
    return CurrentFileIo().StatusOf(folder, &open) == 0 && open.Links > 0 &&
           CurrentFileIo().StatusOfPath(DestFolder.c_str(), true, &named) == 0 &&
           open.Id == named.Id;
}

// Errors that creating a plain name in a folder that is there can have for no
// other cause than the name.
bool RefusesName(int error) { return error == EINVAL || error == EILSEQ || error == ENAMETOOLONG; }

// In a folder with the sticky bit (/tmp, a folder shared by several users) only
// a file's owner, the folder's owner or root may replace a file.
bool AnotherUsersFileInSharedFolder(SystemHandle folderHandle, const std::string& name) {
    constexpr std::uint32_t Sticky = 01000;
    const FileIo& io = CurrentFileIo();
    FileStatus folder;
    FileStatus file;
    const std::uint32_t us = io.CurrentUser();
    return io.StatusOf(folderHandle, &folder) == 0 && (folder.Permissions & Sticky) != 0 &&
           folder.Owner != us && io.StatusAt(folderHandle, name.c_str(), false, &file) == 0 &&
           file.Owner != us;
}

// The top folder of FAT holds a fixed number of names, and fusefat answers a
// create in a full one as it answers a name outside ASCII anywhere. Nothing the
// file system says of itself tells the two apart (it counts free names on the
// whole stick), so a probe of our own asks: its name takes as many entries of a
// FAT folder as the temporary name a new file is staged under, and more than
// any stored name, so a folder that will not take it has no room for the entry.
bool HasRoomForNames(SystemHandle folder) { return ProbeFile(folder).Made(); }

std::string NotAllowed(const std::string& name, const std::string& DestFolder) {
    return "Cannot extract " + name + ": the file system of " + DestFolder +
           " does not allow this name.";
}

std::optional<Error> TrueReason(int error, const std::string& name, SystemHandle folderFd,
                                const std::string& DestFolder) {
    const std::string refusal = "Cannot extract " + name + ": ";
    if ((error == EPERM || error == EACCES) && AnotherUsersFileInSharedFolder(folderFd, name)) {
        return Error(refusal + JoinPath(DestFolder, name) + " belongs to another user, and in " +
                     DestFolder + ", a shared folder, only a file's owner may replace it.");
    }
    const bool folderStillThere =
        (error == ENOENT || error == EPERM) && FolderStillThere(folderFd, DestFolder);
    if (folderStillThere && error == EPERM && !HasRoomForNames(folderFd)) {
        return Error(refusal + DestFolder +
                     " holds as many files as its file system allows there (the top folder of a"
                     " FAT stick has room for a fixed number of names); a folder inside it has"
                     " room for more.");
    }
    if (RefusesName(error) || folderStillThere) {
        return Error(NotAllowed(name, DestFolder), ErrorKind::NameRefused);
    }
    return std::nullopt;
}

}  // namespace

std::exception_ptr WithRefusedNameWorded(const std::exception_ptr& failure, const std::string& name,
                                         SystemHandle folderFd, const std::string& DestFolder) {
    try {
        std::rethrow_exception(failure);
    } catch (const SystemError& error) {
        if (!error.Creating || error.Path != JoinPath(DestFolder, name)) return failure;
        std::optional<Error> reason = TrueReason(error.Number, name, folderFd, DestFolder);
        return reason ? std::make_exception_ptr(std::move(*reason)) : failure;
    } catch (...) {
        return failure;
    }
}

void RefuseNamesTheSystemAlters(const CombinedListing& listing,
                                const std::vector<std::size_t>& entries,
                                const std::string& DestFolder) {
    if (!AltersNamesWindowsRefuses()) return;
    for (const std::size_t index : entries) {
        const std::string& name = listing.Entries[index].FileName;
        if (!WhyWindowsRefuses(name).empty()) {
            throw ExtractFailedError(NotAllowed(name, DestFolder), 0, entries.size(),
                                     ErrorKind::NameRefused);
        }
    }
}

}  // namespace modBinary
