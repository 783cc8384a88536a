/*
 * Packs files into one combined file: a header, a directory of fixed-size entries, then the
 * contents back to back in the order given. CombineFiles first plans from names and sizes, then
 * copies the contents into a staged file, fills in the header and directory before them, and gives
 * the result its name. What the plan saw of a source is compared with the file once it is opened,
 * so the positions worked out stay true. With DeleteAfter, sources are deleted only once the
 * output stands under its name and has been read back.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <set>
#include <utility>

#include "ByteTransfer.h"
#include "CombinedFormat.h"
#include "EntryName.h"
#include "FileDescriptor.h"
#include "FileId.h"
#include "NameCollisions.h"
#include "Paths.h"
#include "ProgressTracker.h"
#include "ReadableFile.h"
#include "SourceDeletion.h"
#include "SourceFolders.h"
#include "StagedFile.h"
#include "SystemError.h"
#include "Windows1252.h"
#include "WriteBatch.h"
#include "modBinary.h"

namespace modBinary {
namespace {

// A source as it was before anything was created: every check that can be made
// from names and sizes is made on these.
struct PlannedSource {
    std::string Path;
    SplitPath Place;
    EntryNameField Name;
    // Filled by stat, which follows links: for a link, size and identity are those of its target.
    struct stat Info;
};

struct OutputTarget {
    std::string Path;  // after following links
    FileDescriptor FolderFd;
    // Relative to FolderFd.
    std::string Name;
    // Set when an ordinary file already stood at the name; the output then takes the replacing
    // path and keeps that file's permissions.
    std::optional<struct stat> Replaced;
};

// Both lists run in plan order, one element per source: Entries become the directory, Sources go
// to DeleteSources.
struct WrittenOutput {
    std::vector<FileEntry> Entries;
    std::vector<ReadSource> Sources;
};

// The offset, counted from 0, of the first content byte.
std::int64_t DirectoryEnd(std::size_t entryCount) {
    return static_cast<std::int64_t>(HeaderSize + EntrySize * entryCount);
}

std::string DisplayedStoredName(const EntryNameField& name) {
    const std::string bytes(name.begin(), name.end());
    // For a name of nothing but spaces, find_last_not_of returns npos, and npos + 1 wraps to 0, so
    // the result is empty.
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

PlannedSource PlanSource(const std::string& folder, const std::string& storedName) {
    PlannedSource planned;
    planned.Path = SourcePath(folder, storedName);
    planned.Place = SplitLast(planned.Path);
    planned.Name = MakeEntryName(storedName);
    // Checked before the file is looked up, so a name that could not be extracted is refused
    // whether or not the file exists.
    CheckExtractable(planned.Path, planned.Name);
    if (::stat(planned.Path.c_str(), &planned.Info) != 0) {
        ThrowSystemError("open", planned.Path, errno);
    }
    if (!S_ISREG(planned.Info.st_mode)) {
        throw Error("Cannot combine " + planned.Path + ": it is not an ordinary file.");
    }
    return planned;
}

std::vector<PlannedSource> PlanSources(const std::vector<std::string>& FilePaths,
                                       const std::vector<std::string>& FileNames) {
    if (FileNames.empty()) throw Error("There are no files to combine.");
    // Folders beyond the number of names are ignored; too few would make the loop below read past
    // the end.
    if (FilePaths.size() < FileNames.size()) {
        throw Error("Every file to combine needs the folder it is in.");
    }
    // HeaderAndDirectory later narrows this count to 16 bits, which relies on the limit being kept
    // here.
    if (static_cast<std::int64_t>(FileNames.size()) > MaxEntryCount) {
        throw Error("Cannot combine " + std::to_string(FileNames.size()) +
                    " files: a combined file holds at most 1365.");
    }
    std::vector<PlannedSource> plan;
    for (std::size_t i = 0; i < FileNames.size(); ++i) {
        plan.push_back(PlanSource(FilePaths[i], FileNames[i]));
    }
    return plan;
}

std::int64_t DataBytes(const std::vector<PlannedSource>& plan) {
    // Summed in 64 bits, since the sum may exceed what a combined file can hold and is tested only
    // afterwards.
    std::int64_t total = 0;
    for (const PlannedSource& source : plan) total += source.Info.st_size;
    return total;
}

// Every DataPosition, that of an empty last entry too, must fit its 32 bits.
void CheckPositionsFit(const std::vector<PlannedSource>& plan) {
    const std::int64_t total = DirectoryEnd(plan.size()) + DataBytes(plan);
    if (total > MaxTotalLength) {
        throw Error("Cannot combine these files: together they come to " + std::to_string(total) +
                    " bytes, more than the 2,147,483,647 bytes a combined file can hold.");
    }
    // The total alone does not settle it, because positions count from 1. If the files fill
    // exactly 2,147,483,647 bytes and the last one is empty, that one would start at
    // 2,147,483,648, which no longer fits.
    std::int64_t position = DirectoryEnd(plan.size()) + 1;
    for (const PlannedSource& source : plan) {
        if (position > MaxTotalLength) {
            throw Error("Cannot combine these files: " + source.Path + " would start at position " +
                        std::to_string(position) +
                        ", past the 2,147,483,647 a combined file can record.");
        }
        position += source.Info.st_size;
    }
}

// Deleting the sources would make the lost ones lost for good.
void CheckNoCollisions(const std::vector<PlannedSource>& plan) {
    std::vector<EntryNameField> names;
    for (const PlannedSource& source : plan) names.push_back(source.Name);
    // Each name comes with its file's identity, which can tell one file listed twice from two
    // different files.
    const std::vector<NameCollision> collisions =
        CollisionsAmong(names, [&](std::size_t i) { return std::optional(IdOf(plan[i].Info)); });
    if (collisions.empty()) return;
    throw Error(
        "Cannot combine these files and delete them: different files would be extracted under "
        "one name, and only the last of each would come back: " +
        DescribeCollisions(collisions) + ".");
}

OutputTarget OpenOutputTarget(const std::string& OutputPath) {
    namespace fs = std::filesystem;
    OutputTarget target;
    // Links are resolved first, so that the file a link leads to is replaced and the link itself
    // stays.
    target.Path = FollowLinks(OutputPath);
    const fs::path path = target.Path;
    // A bare name such as out.bin has no parent path; it belongs in the current folder.
    const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
    target.Name = path.filename().string();
    // A path that ends in a slash has an empty last part and is refused here too.
    if (target.Name.empty() || target.Name == "." || target.Name == "..") {
        throw Error("Cannot write " + OutputPath + ": it names a folder, not a file.");
    }
    // The lookup, the staging and the reading back go through this descriptor, so they stay in the
    // same folder even if it is renamed meanwhile.
    target.FolderFd = FileDescriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!target.FolderFd.IsOpen()) ThrowSystemError("open the folder", folder, errno);
    struct stat existing;
    if (::fstatat(target.FolderFd.Get(), target.Name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) ==
        0) {
        if (!S_ISREG(existing.st_mode)) {
            throw Error("Cannot write " + target.Path + ": something other than a file is there.");
        }
        // If the lookup fails, as when nothing is there, Replaced stays empty and the name is
        // treated as free.
        target.Replaced = existing;
    }
    return target;
}

// Small files go through the batch and larger ones are copied directly. The result says whether
// the source ended where its size said, which the caller turns into an error if not.
SourceEnd CopyContent(const FileSpan& source, std::int64_t size, StagedFile& output,
                      WriteBatch& batch, std::int64_t offset, ProgressTracker& progress) {
    if (size <= SmallCopy) {
        const SourceEnd end = batch.Add(source, size, offset);
        progress.Advance(size);
        return end;
    }
    // Writes out the small files queued so far before the bytes of this one.
    batch.Flush();
    if (CopyBytes(source, {output.Fd(), offset, output.FinalPath()}, size, progress) < size) {
        return SourceEnd::Shorter;
    }
    // Exactly size bytes were copied; what remains is to tell a source that ends there from one
    // that holds more.
    return EndAt(source, size);
}

// What stood at the name must be what was opened and what was planned.
bool SameAsPlanned(const PlannedSource& planned, const struct stat& entry,
                   const struct stat& content) {
    // A link has an identity of its own that never matches its target's, so only an ordinary file
    // at the name is compared with what was opened.
    const bool entryIsContent = !S_ISREG(entry.st_mode) || IdOf(entry) == IdOf(content);
    return entryIsContent && IdOf(content) == IdOf(planned.Info) &&
           content.st_size == planned.Info.st_size;
}

// Appends one source's bytes at Offset; returns what it was.
ReadSource CopySource(const PlannedSource& planned, SourceFolders& folders, StagedFile& output,
                      WriteBatch& batch, std::int64_t offset, ProgressTracker& progress) {
    const std::string& path = planned.Path;
    const OpenedFolder folder = folders.Open(planned.Place.Folder);
    if (folder.Fd < 0) {
        throw Error("Cannot open the folder " + planned.Place.Folder + ": " + folder.Problem + ".");
    }
    struct stat content;
    const FileDescriptor source =
        OpenReadable(folder.Fd, planned.Place.Name, path, "combine", content);
    // The empty braces stand for Entry, which the lookup below fills in.
    ReadSource read{path, planned.Place.Folder, folder.Id, planned.Place.Name, {}, IdOf(content)};
    // Links are not followed here: for a link, Entry describes the link, while the identity taken
    // from content is its target's.
    if (::fstatat(folder.Fd, planned.Place.Name.c_str(), &read.Entry, AT_SYMLINK_NOFOLLOW) != 0) {
        ThrowSystemError("read", path, errno);
    }
    if (!SameAsPlanned(planned, read.Entry, content)) {
        throw Error("Cannot combine " + path + ": it changed while the files were being combined.");
    }
    switch (
        CopyContent({source.Get(), 0, path}, content.st_size, output, batch, offset, progress)) {
        case SourceEnd::Exact:
            return read;
        case SourceEnd::Shorter:
            throw Error("Cannot combine " + path + ": it became shorter while it was being read.");
        case SourceEnd::Longer:
            break;
    }
    // Reached only for Longer. Files under /proc, for example, can report a size of 0 and still
    // have content.
    throw Error("Cannot combine " + path + ": it holds more than the " +
                std::to_string(content.st_size) + " bytes its size said when it was opened.");
}

WrittenOutput CopySources(const std::vector<PlannedSource>& plan, SourceFolders& folders,
                          StagedFile& output, ProgressObserver* observer) {
    WrittenOutput written;
    ProgressTracker progress(observer, DataBytes(plan), plan.size());
    WriteBatch batch(output.Fd(), output.FinalPath());
    // Contents start after the room left for the header and directory, which CombineFiles fills in
    // once the copying is done.
    std::int64_t offset = DirectoryEnd(plan.size());
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const PlannedSource& planned = plan[i];
        progress.BeginEntry(i, planned.Place.Name, planned.Info.st_size);
        written.Sources.push_back(CopySource(planned, folders, output, batch, offset, progress));
        FileEntry entry;
        // CopySource throws unless the file still has its planned size, and CheckPositionsFit has
        // bounded the sizes and positions, so neither cast loses anything.
        entry.DataSize = static_cast<std::int32_t>(planned.Info.st_size);
        // Stored positions count from 1: content at offset 100 is recorded as 101.
        entry.DataPosition = static_cast<std::int32_t>(offset + 1);
        entry.EntryName = planned.Name;
        written.Entries.push_back(entry);
        offset += entry.DataSize;
        progress.EndEntry(false);
    }
    // The last small files may still be queued; without this the output could take its name with
    // their bytes missing.
    batch.Flush();
    return written;
}

std::vector<unsigned char> HeaderAndDirectory(const std::vector<FileEntry>& entries) {
    // PlanSources refuses an empty list, so there is a last entry.
    const FileEntry& last = entries.back();
    FileHeader header;
    header.EntryCount = static_cast<std::int16_t>(entries.size());
    // The last entry ends the file: position 101 and size 50 give 150. The subtraction comes first
    // because position 2,147,483,647 with size 1 would overflow 32 bits if they were added before
    // it.
    header.TotalLength = last.DataPosition - 1 + last.DataSize;
    ByteWriter writer;
    WriteHeader(writer, header);
    WriteDirectory(writer, entries);
    return writer.Bytes();
}

// Before any source is given up, the file under the output's name must be ours
// and hold the header and directory that were written.
void ReadBack(const OutputTarget& target, const struct stat& written,
              const std::vector<unsigned char>& headerAndDirectory) {
    const std::string failure = "The combined file " + target.Path +
                                " was written, but reading it back did not give what was "
                                "written, so no source was deleted.";
    struct stat now;
    FileDescriptor fd;
    try {
        fd = OpenReadable(target.FolderFd.Get(), target.Name, target.Path, "read", now);
    } catch (const Error&) {
        // The reason for the failed opening gives way to what matters more to the user: the
        // sources are still there.
        throw Error(failure);
    }
    std::vector<unsigned char> back(headerAndDirectory.size());
    // Identity and size show that the name still leads to the file written here; only then are the
    // leading bytes read and compared.
    if (IdOf(now) != IdOf(written) || now.st_size != written.st_size ||
        !ReadAllAt({fd.Get(), 0, target.Path}, back) || back != headerAndDirectory) {
        throw Error(failure);
    }
}

}  // namespace

void CombineFiles(const std::vector<std::string>& FilePaths, const std::string& OutputPath,
                  const std::vector<std::string>& FileNames, bool DeleteAfter) {
    // Options other than DeleteAfter keep their defaults.
    CombineOptions options;
    options.DeleteAfter = DeleteAfter;
    CombineFiles(FilePaths, OutputPath, FileNames, options);
}

void CombineFiles(const std::vector<std::string>& FilePaths, const std::string& OutputPath,
                  const std::vector<std::string>& FileNames, const CombineOptions& Options) {
    const bool DeleteAfter = Options.DeleteAfter;
    const std::vector<PlannedSource> plan = PlanSources(FilePaths, FileNames);
    CheckPositionsFit(plan);
    if (DeleteAfter) CheckNoCollisions(plan);
    const OutputTarget target = OpenOutputTarget(OutputPath);
    // The contents gather in a staged file, and the final name is taken only by TakeFreeName or
    // ReplaceExisting below, so an error during copying leaves an existing output as it was.
    StagedFile output(target.FolderFd.Get(), target.Name, target.Path);
    SourceFolders folders;
    const WrittenOutput copied = CopySources(plan, folders, output, Options.Observer);
    const std::vector<unsigned char> headerAndDirectory = HeaderAndDirectory(copied.Entries);
    WriteAllAt({output.Fd(), 0, output.FinalPath()}, headerAndDirectory);
    struct stat written;
    // Taken from the open descriptor before the file gets its name, so ReadBack can recognise this
    // very file afterwards.
    if (::fstat(output.Fd(), &written) != 0) ThrowSystemError("write", target.Path, errno);
    // A brand-new output with no deletion puts nothing at risk; anything else waits for the disk.
    const bool durable = target.Replaced.has_value() || DeleteAfter;
    // TakeFreeName is tried only when nothing stood at the name and nothing will be deleted; if it
    // returns false, the output goes through ReplaceExisting after all.
    if (durable || !output.TakeFreeName()) {
        std::optional<mode_t> mode;
        // Only the permission bits carry over: 0100644 becomes 0644, and set-user-ID, set-group-ID
        // and sticky bits are dropped.
        if (target.Replaced) mode = target.Replaced->st_mode & 0777;
        output.ReplaceExisting(mode, true);
    }
    if (!DeleteAfter) return;

    ReadBack(target, written, headerAndDirectory);
    // The output path may also be among the sources, so the identities of the new file and of the
    // one it replaced are passed on as files to keep.
    std::set<FileId> kept{IdOf(written)};
    if (target.Replaced) kept.insert(IdOf(*target.Replaced));
    DeleteSources(copied.Sources, folders, kept, target.Path);
}

}  // namespace modBinary
