#include "extract/StartupFilesAtRisk.h"

#include <map>

#include "modBinary.h"
#include "names/Paths.h"
#include "names/StartupNames.h"
#include "platform/FileIo.h"

namespace modBinary {
namespace {

bool Taken(SystemHandle folder, const std::string& name) {
    FileStatus existing;
    return CurrentFileIo().StatusAt(folder, name.c_str(), false, &existing) == 0;
}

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

bool IsHomeFolder(SystemHandle folder, const std::string& HomeFolder) {
    FileStatus opened;
    FileStatus home;
    return !HomeFolder.empty() && CurrentFileIo().StatusOf(folder, &opened) == 0 &&
           CurrentFileIo().StatusOfPath(HomeFolder.c_str(), true, &home) == 0 &&
           opened.Id == home.Id;
}

bool PutsStartupFileAtRisk(const std::string& name, bool replaces, bool inHomeFolder) {
    return IsStartupFileName(name) && (replaces || (inHomeFolder && name.starts_with('.')));
}

std::vector<StartupFileAtRisk> FindStartupFilesAtRisk(const std::string& CombinedPath,
                                                      const std::string& DestFolder,
                                                      const std::vector<std::size_t>& Only,
                                                      const std::string& HomeFolder) {
    const CombinedListing listing = ListFiles(CombinedPath);
    const FileHandle folder(CurrentFileIo().OpenFolder(DestFolder.c_str()));
    // A folder that cannot be opened holds nothing yet; the extract says why it fails.
    if (!folder.IsOpen()) return {};
    const bool inHome = IsHomeFolder(folder.Get(), HomeFolder);
    std::vector<StartupFileAtRisk> atRisk;
    for (const auto& [index, name] : LastOfEachName(listing, Only)) {
        // Most names are no such file: they cost no look into the folder.
        if (!IsStartupFileName(name)) continue;
        const bool replaces = Taken(folder.Get(), name);
        if (PutsStartupFileAtRisk(name, replaces, inHome))
            atRisk.push_back({index, name, JoinPath(DestFolder, name), replaces});
    }
    return atRisk;
}

}  // namespace modBinary
