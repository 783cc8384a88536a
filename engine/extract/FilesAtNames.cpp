// What an extract would find at its entries' names, looked at before it runs:
// the one scan behind every question about what a destination would lose.
#include <map>

#include "extract/ExtractPlan.h"
#include "extract/StartupFilesAtRisk.h"
#include "modBinary.h"
#include "names/Paths.h"
#include "platform/FileIo.h"

namespace modBinary {
namespace {

// The last entry of each name among those chosen (all when none are), in list order:
// the one whose file an extract leaves.
std::map<std::size_t, std::string> LastOfEachName(const CombinedListing& listing,
                                                  const std::vector<std::size_t>& only) {
    std::map<std::string, std::size_t> lastByName;
    const auto note = [&](std::size_t index) {
        if (index < listing.Entries.size()) lastByName[listing.Entries[index].FileName] = index;
    };
    if (only.empty()) {
        for (std::size_t index = 0; index < listing.Entries.size(); ++index) note(index);
    } else {
        for (const std::size_t index : only) note(index);
    }
    std::map<std::size_t, std::string> byEntry;
    for (const auto& [name, index] : lastByName) byEntry.emplace(index, name);
    return byEntry;
}

}  // namespace

std::vector<FileAtName> LookAtDestination(const std::string& CombinedPath,
                                          const std::string& DestFolder,
                                          const std::vector<std::size_t>& Only,
                                          const std::string& HomeFolder) {
    const CombinedListing listing = ListFiles(CombinedPath);
    const FileHandle folder(CurrentFileIo().OpenFolder(DestFolder.c_str()));
    // A folder that cannot be opened holds nothing yet; the extract says why it fails.
    if (!folder.IsOpen()) return {};
    const bool inHome = IsHomeFolder(folder.Get(), HomeFolder);
    std::vector<FileAtName> found;
    for (auto& [index, name] : LastOfEachName(listing, Only)) {
        std::optional<FileStatus> existing = Existing(folder.Get(), name);
        const bool startupFile = PutsStartupFileAtRisk(name, existing.has_value(), inHome);
        if (existing || startupFile)
            found.push_back(
                {index, name, JoinPath(DestFolder, name), std::move(existing), startupFile});
    }
    return found;
}

}  // namespace modBinary
