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
#include "Paths.h"
#include "StagedFile.h"
#include "SystemError.h"
#include "WriteBatch.h"
#include "modBinary.h"

namespace modBinary {
namespace {

using FileId = std::pair<dev_t, ino_t>;

FileId IdOf(const struct stat& info) { return {info.st_dev, info.st_ino}; }

// What a source was when it was copied, so that deleting it never loses newer data.
struct CopiedSource {
    std::string Path;
    struct stat Info;
};

struct OutputTarget {
    std::string Path;  // after following links
    FileDescriptor FolderFd;
    std::string Name;
    std::optional<struct stat> Replaced;
};

std::string SourcePath(const std::string& folder, const std::string& storedName) {
    return JoinPath(folder, storedName.starts_with('\\') ? storedName.substr(1) : storedName);
}

std::vector<std::string> SourcePaths(const std::vector<std::string>& FilePaths,
                                     const std::vector<std::string>& FileNames) {
    if (FileNames.empty()) throw Error("There are no files to combine.");
    if (FilePaths.size() < FileNames.size()) {
        throw Error("Every file to combine needs the folder it is in.");
    }
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < FileNames.size(); ++i) {
        paths.push_back(SourcePath(FilePaths[i], FileNames[i]));
    }
    return paths;
}

std::int64_t DirectoryEnd(std::size_t entryCount) {
    return static_cast<std::int64_t>(HeaderSize + EntrySize * entryCount);
}

void CheckTotalLength(std::int64_t total) {
    if (total > MaxTotalLength) {
        throw Error("Cannot combine these files: together they come to " + std::to_string(total) +
                    " bytes, more than the 2,147,483,647 bytes a combined file can hold.");
    }
}

void CheckIsRegularFile(const std::string& path, const struct stat& info) {
    if (!S_ISREG(info.st_mode)) {
        throw Error("Cannot combine " + path + ": it is not an ordinary file.");
    }
}

// Both limits are known from the sources' sizes, before anything is created.
void CheckLimits(const std::vector<std::string>& paths) {
    if (static_cast<std::int64_t>(paths.size()) > MaxEntryCount) {
        throw Error("Cannot combine " + std::to_string(paths.size()) +
                    " files: a combined file holds at most 1365.");
    }
    std::int64_t total = DirectoryEnd(paths.size());
    for (const std::string& path : paths) {
        struct stat info;
        if (::stat(path.c_str(), &info) != 0) ThrowSystemError("open", path, errno);
        CheckIsRegularFile(path, info);
        total += info.st_size;
    }
    CheckTotalLength(total);
}

OutputTarget OpenOutputTarget(const std::string& OutputPath) {
    namespace fs = std::filesystem;
    OutputTarget target;
    target.Path = FollowLinks(OutputPath);
    const fs::path path = target.Path;
    const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
    target.Name = path.filename().string();
    if (target.Name.empty() || target.Name == "." || target.Name == "..") {
        throw Error("Cannot write " + OutputPath + ": it names a folder, not a file.");
    }
    target.FolderFd = FileDescriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!target.FolderFd.IsOpen()) ThrowSystemError("open the folder", folder, errno);
    struct stat existing;
    if (::fstatat(target.FolderFd.Get(), target.Name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) ==
        0) {
        if (!S_ISREG(existing.st_mode)) {
            throw Error("Cannot write " + target.Path + ": something other than a file is there.");
        }
        target.Replaced = existing;
    }
    return target;
}

bool CopyContent(const FileSpan& source, std::int64_t size, StagedFile& output, WriteBatch& batch,
                 std::int64_t offset) {
    if (size <= SmallCopy) return batch.Add(source, size, offset);
    batch.Flush();
    return CopyBytes(source, {output.Fd(), offset, output.FinalPath()}, size) == size;
}

// Appends one source's bytes at Offset; returns its entry and what it was.
CopiedSource CopySource(const std::string& path, StagedFile& output, WriteBatch& batch,
                        std::int64_t offset) {
    FileDescriptor source(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!source.IsOpen()) ThrowSystemError("open", path, errno);
    CopiedSource copied{path, {}};
    if (::fstat(source.Get(), &copied.Info) != 0) ThrowSystemError("read", path, errno);
    CheckIsRegularFile(path, copied.Info);
    CheckTotalLength(offset + copied.Info.st_size);
    if (!CopyContent({source.Get(), 0, path}, copied.Info.st_size, output, batch, offset)) {
        throw Error("Cannot combine " + path + ": it became shorter while it was being read.");
    }
    return copied;
}

std::vector<FileEntry> CopySources(const std::vector<std::string>& paths,
                                   const std::vector<std::string>& FileNames, StagedFile& output,
                                   std::vector<CopiedSource>& copied) {
    std::vector<FileEntry> entries;
    WriteBatch batch(output.Fd(), output.FinalPath());
    std::int64_t offset = DirectoryEnd(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        copied.push_back(CopySource(paths[i], output, batch, offset));
        FileEntry entry;
        entry.DataSize = static_cast<std::int32_t>(copied.back().Info.st_size);
        entry.DataPosition = static_cast<std::int32_t>(offset + 1);
        entry.EntryName = MakeEntryName(FileNames[i]);
        entries.push_back(entry);
        offset += entry.DataSize;
    }
    batch.Flush();
    return entries;
}

void WriteHeaderAndDirectory(StagedFile& output, const std::vector<FileEntry>& entries) {
    const FileEntry& last = entries.back();
    FileHeader header;
    header.EntryCount = static_cast<std::int16_t>(entries.size());
    header.TotalLength = last.DataPosition - 1 + last.DataSize;
    ByteWriter writer;
    WriteHeader(writer, header);
    WriteDirectory(writer, entries);
    WriteAllAt({output.Fd(), 0, output.FinalPath()}, writer.Bytes());
}

bool Unchanged(const struct stat& then, const struct stat& now) {
    return then.st_size == now.st_size && then.st_mtim.tv_sec == now.st_mtim.tv_sec &&
           then.st_mtim.tv_nsec == now.st_mtim.tv_nsec;
}

// Returns why the source stays, or nothing once it is gone.
std::optional<std::string> DeleteSource(const CopiedSource& source) {
    struct stat now;
    if (::stat(source.Path.c_str(), &now) != 0) return SystemReason(errno);
    if (IdOf(now) != IdOf(source.Info)) return "another file took its place after it was read";
    if (!Unchanged(source.Info, now)) return "it changed after it was read";
    if (::unlink(source.Path.c_str()) != 0) return SystemReason(errno);
    return std::nullopt;
}

void DeleteSources(const std::vector<CopiedSource>& sources, const OutputTarget& target,
                   FileId output) {
    std::set<FileId> handled{output};
    if (target.Replaced) handled.insert(IdOf(*target.Replaced));
    std::string leftInPlace;
    int leftCount = 0;
    for (const CopiedSource& source : sources) {
        if (!handled.insert(IdOf(source.Info)).second) continue;
        if (auto reason = DeleteSource(source)) {
            leftInPlace += (leftCount++ ? "; " : "") + source.Path + " (" + *reason + ")";
        }
    }
    if (leftCount > 0) {
        throw Error("The combined file " + target.Path + " was written, but " +
                    (leftCount == 1 ? std::string("one source was")
                                    : std::to_string(leftCount) + " sources were") +
                    " left in place: " + leftInPlace + ".");
    }
}

}  // namespace

void CombineFiles(const std::vector<std::string>& FilePaths, const std::string& OutputPath,
                  const std::vector<std::string>& FileNames, bool DeleteAfter) {
    const std::vector<std::string> paths = SourcePaths(FilePaths, FileNames);
    CheckLimits(paths);
    const OutputTarget target = OpenOutputTarget(OutputPath);
    StagedFile output(target.FolderFd.Get(), target.Name, target.Path);
    std::vector<CopiedSource> copied;
    const std::vector<FileEntry> entries = CopySources(paths, FileNames, output, copied);
    WriteHeaderAndDirectory(output, entries);
    struct stat written;
    if (::fstat(output.Fd(), &written) != 0) ThrowSystemError("write", target.Path, errno);
    // A brand-new output with no deletion puts nothing at risk; anything else waits for the disk.
    const bool durable = target.Replaced.has_value() || DeleteAfter;
    if (durable || !output.TakeFreeName()) {
        std::optional<mode_t> mode;
        if (target.Replaced) mode = target.Replaced->st_mode & 07777;
        output.ReplaceExisting(mode, true);
    }

    if (DeleteAfter) DeleteSources(copied, target, IdOf(written));
}

}  // namespace modBinary
