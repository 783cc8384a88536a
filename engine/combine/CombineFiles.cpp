/*
 * Writes many sources into one output, with a header and directory at its start and the contents
 * behind them, and deletes the sources on request. Combine plans the sources, opens the target,
 * tidies leftovers, copies the contents into a staged file, fills in the header and directory and
 * only then gives the file its name. If deletion was asked for, the named file is read back and
 * compared first, and a throw at any step up to there means DeleteSources is not reached. The
 * public functions turn running out of memory into an Error.
 */
#include <cerrno>
#include <set>

#include "combine/CombinePlan.h"
#include "combine/DeviceReadBack.h"
#include "combine/OutputTarget.h"
#include "combine/SourceBatch.h"
#include "combine/SourceDeletion.h"
#include "combine/SourceFolders.h"
#include "format/RecordCodecs.h"
#include "modBinary.h"
#include "names/Paths.h"
#include "platform/FileIo.h"
#include "platform/FolderFacts.h"
#include "platform/StagedFile.h"
#include "platform/SystemError.h"
#include "shared/ByteTransfer.h"
#include "shared/DescriptorBudget.h"
#include "shared/LeftoverFiles.h"
#include "shared/OutOfMemory.h"
#include "shared/ProgressTracker.h"
#include "shared/ReadableFile.h"
#include "shared/WorkerPool.h"

namespace modBinary {
namespace {

// Small sources are read on this many threads at most; more gained nothing.
constexpr unsigned ReadThreads = 4;

// CopySources fills both lists in step, one element per planned source in plan order; Entries goes
// into the directory, Sources to the deletion.
struct WrittenOutput {
    std::vector<FileEntry> Entries;
    std::vector<ReadSource> Sources;
};

SystemHandle OpenFolderOf(const PlannedSource& source, SourceFolders& folders) {
    const OpenedFolder folder = folders.Open(source.Place.Folder);
    if (!folder.IsOpen()) {
        throw Error("Cannot open the folder " + source.Place.Folder + ": " + folder.Problem + ".");
    }
    return folder.Folder;
}

// Keeps the status the plan recorded for the name and its content, plus where the copy begins, so
// that DeleteSources can compare them with what is on disk later.
ReadSource DeletionRecord(const PlannedSource& source, std::int64_t offset) {
    return {source.Path,   source.Place.Folder, source.FolderId, source.Place.Name,
            source.AtName, source.Content.Id,   offset,          source.Content.Size};
}

WrittenOutput CopySources(const std::vector<PlannedSource>& plan, SourceFolders& folders,
                          std::size_t batchSources, StagedFile& output, ProgressObserver* observer,
                          bool durable) {
    WrittenOutput written;
    ProgressTracker progress(observer, DataBytes(plan), plan.size(), false);
    WorkerPool readers(UsefulThreads(ReadThreads));
    SourceBatch batch(output.Fd(), output.FinalPath(), batchSources, durable);
    // Contents start behind the room for the header and directory, which Combine writes
    // afterwards.
    std::int64_t offset = DirectoryEnd(plan.size());
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const PlannedSource& source = plan[i];
        const std::int64_t size = source.Content.Size;
        if (!batch.Fits(size)) {
            // The order matters: sources in the batch still need their folders' handles, so
            // folders are trimmed only after Flush has read them.
            batch.Flush(readers, progress);
            folders.Trim();
        }
        // The batch keeps a pointer to the plan's element, not a copy, so the plan must stay as it
        // is until Flush.
        batch.Add(source, i, OpenFolderOf(source, folders), offset);
        FileEntry entry;
        entry.DataSize = static_cast<std::int32_t>(size);
        // Positions count from 1: contents at byte offset 100 get position 101.
        entry.DataPosition = static_cast<std::int32_t>(offset + 1);
        entry.EntryName = source.Name;
        written.Entries.push_back(entry);
        written.Sources.push_back(DeletionRecord(source, offset));
        offset += size;
    }
    // The last sources added are still waiting in the batch; without this their contents would be
    // missing from the output.
    batch.Flush(readers, progress);
    return written;
}

std::vector<unsigned char> HeaderAndDirectory(const std::vector<FileEntry>& entries) {
    const FileEntry& last = entries.back();
    FileHeader header;
    header.EntryCount = static_cast<std::int16_t>(entries.size());
    // The file ends where the last contents end: position 101 and size 50 give 101 - 1 + 50 = 150
    // bytes. This needs at least one entry.
    header.TotalLength = last.DataPosition - 1 + last.DataSize;
    ByteWriter writer;
    WriteHeader(writer, header);
    WriteDirectory(writer, entries);
    return writer.Bytes();
}

// The file at the output's name is the one written. Where the file system
// numbers files by name, the linked output shows another number: the same
// device, size and modification time then stand for it, and its bytes for the
// rest, read back whole and compared with each source before that goes.
bool IsWrittenOutput(const FileStatus& now, const FileStatus& written, SystemHandle folder) {
    if (now.Size != written.Size) return false;
    if (now.Id == written.Id) return true;
    return now.Id.Device == written.Id.Device && now.Modified == written.Modified &&
           FileSystemNumbersByName(folder);
}

// Before any source is given up, the file under the output's name must be ours,
// hold the header and directory that were written, and read back whole from
// the disk as it was written. Returns it open, with what it is now.
FileHandle ReadBack(const OutputTarget& target, const FileStatus& written,
                    const std::vector<unsigned char>& headerAndDirectory, FileStatus& now) {
    const std::string failure = "The combined file " + target.Path +
                                " was written, but reading it back did not give what was "
                                "written, so no source was deleted.";
    FileHandle fd;
    try {
        fd = OpenReadable(target.Folder.Get(), target.Name, target.Path, "read", now);
    } catch (const Error&) {
        throw Error(failure);
    }
    std::vector<unsigned char> back(headerAndDirectory.size());
    // Evaluated left to right: identity is settled before anything is read, and the bytes are
    // compared only when the read succeeded.
    if (!IsWrittenOutput(now, written, target.Folder.Get()) ||
        !ReadAllAt({fd.Get(), 0, target.Path}, back) || back != headerAndDirectory) {
        throw Error(failure);
    }
    // The cache holds what was written whether or not the disk kept it.
    try {
        if (ReadsBackFromDisk(fd.Get(), target.Folder.Get(), target.Name, target.Path,
                              written.Size)) {
            return fd;
        }
    } catch (const Error&) {
    }
    // Reached when the disk gives something else and also when reading it throws an Error, so both
    // end in the same message.
    throw Error(failure);
}

// In the output's folder and in each folder sources are read from, once.
LeftoverLines TidyFolders(const OutputTarget& target, const std::vector<PlannedSource>& plan) {
    LeftoverLines named = TidyLeftovers(target.Folder.Get(), SplitLast(target.Path).Folder, {});
    // Starts with the output's folder, which was just tidied, so sources lying beside the output
    // do not cause a second pass over it.
    std::set<std::string> seen{SplitLast(target.Path).Folder};
    for (const PlannedSource& source : plan) {
        if (!seen.insert(source.Place.Folder).second) continue;
        const FileHandle folder(CurrentFileIo().OpenFolder(source.Place.Folder.c_str()));
        // A folder that does not open is passed over here; CopySources opens the folders again and
        // throws if one fails.
        if (!folder.IsOpen()) continue;
        LeftoverLines more = TidyLeftovers(folder.Get(), source.Place.Folder, {});
        named.insert(named.end(), more.begin(), more.end());
    }
    return named;
}

void Combine(const std::vector<std::string>& FilePaths, const std::string& OutputPath,
             const std::vector<std::string>& FileNames, const CombineOptions& Options) {
    const bool DeleteAfter = Options.DeleteAfter;
    const CombineBudget budget = CombineDescriptorBudget();
    SourceFolders folders(budget.Folders);
    const std::vector<PlannedSource> plan = PlanCombine(FilePaths, FileNames, DeleteAfter, folders);
    const OutputTarget target = OpenOutputTarget(OutputPath, Options.AskedAbout);
    LeftoverLines leftovers = TidyFolders(target, plan);
    if (Options.Leftovers) *Options.Leftovers = std::move(leftovers);
    // If anything throws before the file has its final name, this object's destructor removes the
    // temporary name, if there is one.
    StagedFile output(target.Folder.Get(), target.Name, target.Path);
    // The last argument asks for durability when existing data is about to be given up, be it the
    // sources or the file being replaced.
    const WrittenOutput copied = CopySources(plan, folders, budget.BatchSources, output,
                                             Options.Observer, DeleteAfter || target.Replaced);
    const std::vector<unsigned char> headerAndDirectory = HeaderAndDirectory(copied.Entries);
    // Comes after the copying because the directory needs the size and position of every entry.
    WriteAllAt({output.Fd(), 0, output.FinalPath()}, headerAndDirectory);
    FileStatus written;
    // Taken after the last write, so that ReadBack can hold the size and modification time against
    // the file found under the output's name.
    if (CurrentFileIo().StatusOf(output.Fd(), &written) != 0) {
        ThrowSystemError(WriteAction, target.Path, errno);
    }
    NameOutput(output, target, DeleteAfter);
    if (!DeleteAfter) return;

    FileStatus named;
    const FileHandle combined = ReadBack(target, written, headerAndDirectory, named);
    // The output can show another number once it is named, so both are spared.
    std::set<FileId> spared{written.Id, named.Id};
    // A source may be the very file the output replaced; its name now holds the combined file and
    // must not be deleted.
    if (target.Replaced) spared.insert(target.Replaced->Id);
    DeleteSources(copied.Sources, folders, spared, combined.Get(), target.Path, Options.Observer);
}

}  // namespace

void CombineFiles(const std::vector<std::string>& FilePaths, const std::string& OutputPath,
                  const std::vector<std::string>& FileNames, bool DeleteAfter) {
    CombineOptions options;
    options.DeleteAfter = DeleteAfter;
    CombineFiles(FilePaths, OutputPath, FileNames, options);
}

void CombineFiles(const std::vector<std::string>& FilePaths, const std::string& OutputPath,
                  const std::vector<std::string>& FileNames, const CombineOptions& Options) {
    WithOutOfMemoryAsError("combine the files into", OutputPath,
                           [&] { Combine(FilePaths, OutputPath, FileNames, Options); });
}

}  // namespace modBinary
