/*
 * Turns lists of folders and names into a plan of sources, and refuses what cannot be combined
 * before any byte is copied. PlanCombine runs the checks in order: each source on its own, then
 * the positions of all together, then, when the sources are to be deleted, the names they would be
 * extracted under. The caller lends the SourceFolders through which each source's folder is
 * opened. OpenPlanned and CheckWhole later hold the status recorded in the plan against the file
 * as it is opened and read, so they need a finished plan.
 */
#include "combine/CombinePlan.h"

#include <cerrno>

#include "format/RecordCodecs.h"
#include "format/Windows1252.h"
#include "modBinary.h"
#include "names/NameCollisions.h"
#include "platform/FileIo.h"
#include "platform/PseudoFiles.h"
#include "platform/SystemError.h"
#include "shared/DescriptorBudget.h"
#include "shared/OutOfMemory.h"
#include "shared/ReadableFile.h"

namespace modBinary {

// Adds up Content.Size, so a link counts with the size of the file it leads to; an empty plan
// gives 0.
std::int64_t DataBytes(const std::vector<PlannedSource>& plan) {
    std::int64_t total = 0;
    for (const PlannedSource& source : plan) total += source.Content.Size;
    return total;
}

namespace {

std::string DisplayedStoredName(const EntryNameField& name) {
    const std::string bytes(name.begin(), name.end());
    // For "a.txt" padded with spaces the last non-space is at index 4, so five bytes are kept. A
    // name of spaces alone gives npos, and npos + 1 wraps to 0, which leaves an empty string.
    return DecodeWindows1252(bytes.substr(0, bytes.find_last_not_of(' ') + 1));
}

// The round trip: what is stored must come back under a name of its own.
void CheckExtractable(const std::string& path, const EntryNameField& name) {
    const EntryFileName extracted = ExtractedFileName(name);
    const std::string refusal = "Cannot combine " + path + ": ";
    switch (extracted.Fault) {
        case NameFault::None:
            return;
        case NameFault::Empty:
            throw Error(refusal + "its stored name \"" + DisplayedStoredName(name) +
                        "\" leaves no file name to extract it under.");
        case NameFault::Dot:
            throw Error(refusal + "it would be extracted as \"" + extracted.Name +
                        "\", which is not a file name.");
        case NameFault::NulByte:
            throw Error(refusal + "its name holds a NUL byte.");
    }
}

// The name is checked before the folder is opened, so a name that could not be extracted is
// reported even when the file is missing too.
PlannedSource PlanSource(const std::string& folder, const std::string& storedName,
                         SourceFolders& folders, PseudoFileSystems& pseudo) {
    PlannedSource planned;
    planned.Path = SourcePath(folder, storedName);
    planned.Place = SplitLast(planned.Path);
    planned.Name = MakeEntryName(storedName);
    CheckExtractable(planned.Path, planned.Name);
    // Trimming comes before the open, because opened.Folder has to stay usable until this method
    // ends.
    folders.Trim();
    const OpenedFolder opened = folders.Open(planned.Place.Folder);
    if (!opened.IsOpen()) {
        throw Error("Cannot open " + planned.Path + ": " + opened.Problem + ".");
    }
    planned.FolderId = opened.Id;
    const char* name = planned.Place.Name.c_str();
    const FileIo& io = CurrentFileIo();
    // This status is of the name itself, so a link shows up as a link here, even a broken one.
    if (io.StatusAt(opened.Folder, name, false, &planned.AtName) != 0) {
        ThrowSystemError("open", planned.Path, errno);
    }
    // Without a link both statuses are the same and one call is enough. With a link, Content is
    // replaced by the target's status, and a target that cannot be reached is refused.
    planned.Content = planned.AtName;
    if (planned.AtName.Kind == FileKind::Link &&
        io.StatusAt(opened.Folder, name, true, &planned.Content) != 0) {
        ThrowSystemError("open", planned.Path, errno);
    }
    // The kind tested is the target's: a link to an ordinary file passes, a link to a folder does
    // not.
    if (planned.Content.Kind != FileKind::File) {
        throw Error("Cannot combine " + planned.Path + ": it is not an ordinary file.");
    }
    // AtName is passed rather than Content so that Holds can see a link, whose target may lie on
    // another file system than the folder.
    if (pseudo.Holds(opened.Folder, opened.Id, planned.AtName, planned.Path)) {
        ThrowSizeUntold(planned.Path);
    }
    return planned;
}

// Folders and names pair up by index, and folders beyond the last name are ignored. The counts are
// checked before the first source is looked at.
std::vector<PlannedSource> PlanSources(const std::vector<std::string>& FilePaths,
                                       const std::vector<std::string>& FileNames,
                                       SourceFolders& folders) {
    if (FileNames.empty()) throw Error("There are no files to combine.");
    if (FilePaths.size() < FileNames.size()) {
        throw Error("Every file to combine needs the folder it is in.");
    }
    if (static_cast<std::int64_t>(FileNames.size()) > MaxEntryCount) {
        throw Error("Cannot combine " + Grouped(FileNames.size()) +
                    " files: a combined file holds at most 1,365.");
    }
    std::vector<PlannedSource> plan;
    plan.reserve(FileNames.size());
    // One object serves the whole plan, so sources in the same folder share the answer remembered
    // for it.
    PseudoFileSystems pseudo;
    for (std::size_t i = 0; i < FileNames.size(); ++i) {
        plan.push_back(PlanSource(FilePaths[i], FileNames[i], folders, pseudo));
    }
    return plan;
}

// Every DataPosition, that of an empty last entry too, must fit its 32 bits.
void CheckPositionsFit(const std::vector<PlannedSource>& plan) {
    const std::int64_t total = DirectoryEnd(plan.size()) + DataBytes(plan);
    if (total > MaxTotalLength) {
        throw Error("Cannot combine these files: together they come to " + Grouped(total) +
                    " bytes, more than the 2,147,483,647 bytes a combined file can hold.");
    }
    // Positions count from one, so the first source starts just past the directory. The loop
    // matters even after the total has passed: at a total of exactly 2,147,483,647 an empty last
    // source would start at 2,147,483,648 and is refused, while a last source of one byte starts
    // at 2,147,483,647 and fits.
    std::int64_t position = DirectoryEnd(plan.size()) + 1;
    for (const PlannedSource& source : plan) {
        if (position > MaxTotalLength) {
            throw Error("Cannot combine these files: " + source.Path + " would start at position " +
                        Grouped(position) + ", past the 2,147,483,647 a combined file can record.");
        }
        position += source.Content.Size;
    }
}

void CheckNoCollisions(const std::vector<PlannedSource>& plan) {
    std::vector<EntryNameField> names;
    for (const PlannedSource& source : plan) names.push_back(source.Name);
    // The id comes from Content, so a file and a link to it have the same identity.
    const std::vector<NameCollision> collisions =
        CollisionsAmong(names, [&](std::size_t i) { return std::optional(plan[i].Content.Id); });
    if (collisions.empty()) return;
    throw Error(
        "Cannot combine these files and delete them: different files would be extracted under "
        "one name, and only the last of each would come back: " +
        DescribeCollisions(collisions) + ".");
}

}  // namespace

std::vector<PlannedSource> PlanCombine(const std::vector<std::string>& FilePaths,
                                       const std::vector<std::string>& FileNames, bool DeleteAfter,
                                       SourceFolders& folders) {
    std::vector<PlannedSource> plan = PlanSources(FilePaths, FileNames, folders);
    CheckPositionsFit(plan);
    // Without deletion the sources stay where they are, so colliding names lose nothing and are
    // let through.
    if (DeleteAfter) CheckNoCollisions(plan);
    return plan;
}

void CheckCombine(const std::vector<std::string>& FilePaths,
                  const std::vector<std::string>& FileNames, bool DeleteAfter) {
    WithOutOfMemoryAsError("check the files to combine into", "a combined file", [&] {
        // Made inside the lambda, so that running out of memory here is reported as an Error too,
        // and the folders are released before the check returns.
        SourceFolders folders(CombineDescriptorBudget().Folders);
        PlanCombine(FilePaths, FileNames, DeleteAfter, folders);
    });
}

FileHandle OpenPlanned(const PlannedSource& source, SystemHandle folder) {
    FileStatus opened;
    FileHandle fd = OpenReadable(folder, source.Place.Name, source.Path, "combine", opened);
    // Compared with Content, since the open follows links: a link now leading elsewhere fails on
    // the id, and a file planned at 100 bytes that now has 120 fails on the size.
    if (opened.Id != source.Content.Id || opened.Size != source.Content.Size) {
        throw Error("Cannot combine " + source.Path +
                    ": it changed while the files were being combined.");
    }
    return fd;
}

void CheckWhole(const PlannedSource& source, SourceEnd end, SystemHandle fd) {
    // Asked before blaming a change: if the status still matches the plan but the bytes do not
    // match the size, the size itself told nothing, and the message says so.
    if (end != SourceEnd::Exact && SizeUntold(fd, source.Content)) ThrowSizeUntold(source.Path);
    switch (end) {
        case SourceEnd::Exact:
            return;
        case SourceEnd::Shorter:
            throw Error("Cannot combine " + source.Path +
                        ": it became shorter while it was being read.");
        case SourceEnd::Longer:
            break;
    }
    throw Error("Cannot combine " + source.Path + ": it holds more than the " +
                Grouped(source.Content.Size) + " bytes its size said when it was opened.");
}

}  // namespace modBinary
