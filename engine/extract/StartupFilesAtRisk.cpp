/*
 * Finds the entries that would put a file where programs read it when they start, judging by the
 * name, whether a file is replaced, and whether the folder is the home folder.
 */
#include "extract/StartupFilesAtRisk.h"

#include "modBinary.h"
#include "names/StartupNames.h"
#include "platform/FileIo.h"

namespace modBinary {

// Compares identities, so a link to the home folder counts as it. If either status fails, the
// answer is false.
bool IsHomeFolder(SystemHandle folder, const std::string& HomeFolder) {
    FileStatus opened;
    FileStatus home;
    return !HomeFolder.empty() && CurrentFileIo().StatusOf(folder, &opened) == 0 &&
           CurrentFileIo().StatusOfPath(HomeFolder.c_str(), true, &home) == 0 &&
           opened.Id == home.Id;
}

// A replaced startup file counts in whichever folder it stands; a new one only when it is hidden
// and lands in the home folder.
bool PutsStartupFileAtRisk(const std::string& name, bool replaces, bool inHomeFolder) {
    return IsStartupFileName(name) && (replaces || (inHomeFolder && name.starts_with('.')));
}

std::vector<StartupFileAtRisk> FindStartupFilesAtRisk(const std::string& CombinedPath,
                                                      const std::string& DestFolder,
                                                      const std::vector<std::size_t>& Only,
                                                      const std::string& HomeFolder) {
    std::vector<StartupFileAtRisk> atRisk;
    for (FileAtName& file : LookAtDestination(CombinedPath, DestFolder, Only, HomeFolder)) {
        if (file.StartupFile)
            atRisk.push_back({file.Entry, std::move(file.FileName), std::move(file.Path),
                              file.Existing.has_value()});
    }
    return atRisk;
}

}  // namespace modBinary
