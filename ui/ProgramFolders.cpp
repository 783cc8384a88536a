/*
 * Picks the guide and extract folders for a packaged or unpackaged program, and makes the extract
 * folder when asked.
 */
#include "ProgramFolders.h"

#include <QDir>
#include <filesystem>
#include <system_error>

#include "modBinary.h"

ProgramFolders FoldersOf(const QString& programFolder, bool packaged) {
    if (!packaged) return {programFolder, programFolder};
    return {programFolder, UserKorvanelFolder(), true};
}

QString UserKorvanelFolder() {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset variable reads as an empty string, which is not absolute, so it takes the fallback
    // too.
    if (!QDir::isAbsolutePath(data)) data = QDir::homePath() + "/.local/share";
    return QDir::cleanPath(data + "/korvanel");
}

void MakeExtractFolder(const std::string& folder) {
    // A folder that is already there leaves error clear, so calling this again is harmless.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw modBinary::Error("Cannot create the folder " + folder + ": " + error.message() + ".");
}
