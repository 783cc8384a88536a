#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <set>

#include "ByteTransfer.h"
#include "CombinedReader.h"
#include "Paths.h"
#include "ReplaceGuard.h"
#include "StagedFile.h"
#include "SystemError.h"
#include "modBinary.h"

namespace modBinary {
namespace {

// What stands at the entry's name, not following links: a link is replaced, never written through.
std::optional<struct stat> Existing(int folderFd, const std::string& name) {
    struct stat existing;
    if (::fstatat(folderFd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return existing;
}

// Everything that can be known to stand in the way is refused before the first write.
void CheckEveryName(const CombinedListing& listing, int folderFd, const std::string& DestFolder,
                    const ReplaceGuard& guard) {
    std::set<std::string> checked;
    for (const ListedEntry& listed : listing.Entries) {
        if (!checked.insert(listed.FileName).second) continue;
        if (const auto existing = Existing(folderFd, listed.FileName)) {
            guard.Check(listed.FileName, JoinPath(DestFolder, listed.FileName), *existing);
        }
    }
}

void ExtractEntry(const CombinedFile& combined, const std::string& combinedPath,
                  const ListedEntry& listed, int folderFd, const std::string& DestFolder,
                  const ReplaceGuard& guard) {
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

    // Checked again: the folder may have changed since the first write.
    const auto replaced = Existing(folderFd, name);
    if (replaced) guard.Check(name, path, *replaced);
    std::optional<mode_t> mode;
    // New content is not the program the set-id bits were granted to.
    if (replaced && S_ISREG(replaced->st_mode)) mode = replaced->st_mode & 0777;
    // Only a replaced file has data to lose if the machine stops now.
    output.ReplaceExisting(mode, mode.has_value());
}

}  // namespace

void ExtractFiles(const std::string& CombinedPath, const std::string& DestFolder) {
    ExtractFiles(CombinedPath, DestFolder, ExtractOptions{});
}

void ExtractFiles(const std::string& CombinedPath, const std::string& DestFolder,
                  const ExtractOptions& Options) {
    const CombinedFile combined = OpenCombinedFile(CombinedPath);
    const FileDescriptor folder(::open(DestFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.IsOpen()) ThrowSystemError("open the folder", DestFolder, errno);
    const ReplaceGuard guard(combined.Id, Options.KeepPrograms);
    CheckEveryName(combined.Listing, folder.Get(), DestFolder, guard);
    for (const ListedEntry& listed : combined.Listing.Entries) {
        ExtractEntry(combined, CombinedPath, listed, folder.Get(), DestFolder, guard);
    }
}

}  // namespace modBinary
