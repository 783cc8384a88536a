#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include "ByteTransfer.h"
#include "CombinedReader.h"
#include "Paths.h"
#include "StagedFile.h"
#include "SystemError.h"
#include "modBinary.h"

namespace modBinary {
namespace {

std::optional<struct stat> RunningProgram() {
    struct stat info;
    if (::stat("/proc/self/exe", &info) != 0) return std::nullopt;
    return info;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What stands at the entry's name, not following links: a link is replaced, never written through.
std::optional<struct stat> ExistingFile(int folderFd, const std::string& name) {
    struct stat existing;
    if (::fstatat(folderFd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    if (!S_ISREG(existing.st_mode)) return std::nullopt;
    return existing;
}

void ExtractEntry(const CombinedFile& combined, const std::string& combinedPath,
                  const ListedEntry& listed, int folderFd, const std::string& DestFolder,
                  const std::optional<struct stat>& program) {
    const std::string& name = listed.FileName;
    const std::string path = JoinPath(DestFolder, name);
    StagedFile output(folderFd, name, path);
    const FileEntry& entry = listed.Entry;
    const std::int64_t copied = CopyBytes({combined.Fd.Get(), entry.DataPosition - 1, combinedPath},
                                          {output.Fd(), 0, path}, entry.DataSize);
    if (copied < entry.DataSize) {
        throw Error("Cannot read " + combinedPath +
                    ": it became shorter while it was being extracted.");
    }
    if (output.TakeFreeName()) return;

    const auto replaced = ExistingFile(folderFd, name);
    if (replaced && program && SameFile(*replaced, *program)) {
        throw Error("Cannot extract " + name + ": it would replace the running program " + path +
                    ".");
    }
    std::optional<mode_t> mode;
    if (replaced) mode = replaced->st_mode & 07777;
    // Only a replaced file has data to lose if the machine stops now.
    output.ReplaceExisting(mode, replaced.has_value());
}

}  // namespace

void ExtractFiles(const std::string& CombinedPath, const std::string& DestFolder) {
    const CombinedFile combined = OpenCombinedFile(CombinedPath);
    const FileDescriptor folder(::open(DestFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.IsOpen()) ThrowSystemError("open the folder", DestFolder, errno);
    const auto program = RunningProgram();
    for (const ListedEntry& listed : combined.Listing.Entries) {
        ExtractEntry(combined, CombinedPath, listed, folder.Get(), DestFolder, program);
    }
}

}  // namespace modBinary
