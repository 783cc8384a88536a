/*
 * Settles where the output goes and gives it its name at the end. SeeOutput records what stands at
 * a path so that the user can be asked about it; OpenOutputTarget takes that record back, compares
 * it with what is there now and keeps the folder open; NameOutput then takes the free name or
 * replaces the file found. File ids carry the identity from one step to the next.
 */
#include "combine/OutputTarget.h"

#include <cerrno>

#include "names/Paths.h"
#include "names/TravellingNames.h"
#include "platform/FileIo.h"
#include "platform/SystemError.h"
#include "platform/WindowsNames.h"

namespace modBinary {
namespace {

OutputSeen SeenAs(const std::optional<FileStatus>& there) {
    if (!there) return {};
    return {true, there->Id};
}

// The message promises that no source was deleted, so this may be called only before any deletion
// starts.
[[noreturn]] void ThrowNotAsPlanned(const std::string& path, const std::string& what) {
    throw Error("Cannot write " + path + ": " + what +
                ", so it was left as it is and no source was deleted.");
}

}  // namespace

OutputTarget OpenOutputTarget(const std::string& OutputPath,
                              const std::optional<OutputSeen>& askedAbout) {
    OutputTarget target;
    // Links are followed first, so the file a link leads to is replaced and the link itself stays.
    target.Path = FollowLinks(OutputPath);
    const auto [folder, name] = SplitLast(target.Path);
    target.Name = name;
    if (target.Name.empty() || target.Name == "." || target.Name == "..") {
        throw Error("Cannot write " + OutputPath + ": it names a folder, not a file.");
    }
    // Win32 would write "nul.txt" to a device, "a:b" to a stream, "out." to "out".
    const std::string why = AltersNamesWindowsRefuses() ? WhyWindowsRefuses(target.Name) : "";
    if (!why.empty()) {
        throw Error("Cannot write " + OutputPath + ": Windows does not allow its name (" + why +
                    ").");
    }
    target.Folder = FileHandle(CurrentFileIo().OpenFolder(folder.c_str()));
    if (!target.Folder.IsOpen()) ThrowSystemError("open the folder", folder, errno);
    FileStatus existing;
    // Links are not followed here, so a link found at the resolved name is refused as something
    // other than a file. A failed status leaves Replaced empty, and NameOutput then insists on a
    // free name.
    if (CurrentFileIo().StatusAt(target.Folder.Get(), target.Name.c_str(), false, &existing) == 0) {
        if (existing.Kind != FileKind::File) {
            throw Error("Cannot write " + target.Path + ": something other than a file is there.");
        }
        target.Replaced = existing;
    }
    // A file gone since the question is nothing to lose: the name is then taken only while free.
    if (askedAbout && target.Replaced && SeenAs(target.Replaced) != *askedAbout) {
        // An answer given for an existing file means its id has changed; an answer given for a
        // free name means a file has come since.
        ThrowNotAsPlanned(target.Path, askedAbout->Exists
                                           ? "another file took the place of the one you agreed "
                                             "to replace"
                                           : "a file appeared at that name after you chose it");
    }
    return target;
}

void NameOutput(StagedFile& output, const OutputTarget& target, bool durable) {
    if (!target.Replaced) {
        if (output.TakeFreeName(durable)) return;
        ThrowNotAsPlanned(target.Path, "another file took that name while the files were combined");
    }
    const std::optional<std::uint32_t> mode = ModeKeptFrom(*target.Replaced);
    // Passes true whatever durable says, because replacing costs the old file even when no source
    // is deleted.
    if (!output.ReplaceIfStill(target.Replaced->Id, mode, true)) {
        ThrowNotAsPlanned(target.Path,
                          "another file took the place of the one there while the files were "
                          "combined");
    }
}

OutputSeen SeeOutput(const std::string& OutputPath) {
    const std::optional<FileStatus> there = StatusOfPath(FollowLinks(OutputPath), false);
    // Anything but a file is reported like a free name; OpenOutputTarget refuses it later with its
    // own message.
    if (!there || there->Kind != FileKind::File) return {};
    return SeenAs(there);
}

}  // namespace modBinary
