/*
 * Describes where an extract writes, for a folder derived from the combined file or one the user
 * chose. Both go through Into and differ only in the destination and the words that start the way
 * out; MakeFolder, StartupFiles, Replacing and Only keep their defaults for later steps to set.
 */
#include "ExtractPlaces.h"

#include <QFile>
#include <filesystem>
#include <system_error>

#include "OutcomeWords.h"
#include "controls/NativePath.h"

namespace {

// The folder that holds the file, as the file system's bytes.
std::string HoldingFolder(const QByteArray& file) {
    std::error_code error;
    const std::filesystem::path path = FileSystemPath(file);
    // A bare name has an empty parent, so the path is made absolute first: "a.bin" run from
    // /home/u gives /home/u. If that fails, the parent of the path as given is used.
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return NativeBytes((error ? path : absolute).parent_path()).toStdString();
}

// By identity: a link or another spelling of the program's folder is that folder.
bool IsProgramFolder(const std::string& folder, const QString& programFolder) {
    const auto destination = modBinary::StatusOfPath(folder, true);
    const auto program =
        modBinary::StatusOfPath(QFile::encodeName(programFolder).toStdString(), true);
    // Where either status is missing, the folders count as different.
    return destination && program && destination->Id == program->Id;
}

ExtractPlace Into(const QByteArray& combinedFile, const std::string& destination,
                  const QString& writesWhere, const QString& programFolder) {
    ExtractPlace place;
    place.CombinedPath = combinedFile.toStdString();
    place.Destination = destination;
    // For messages only: the bytes in Destination go to the engine, since decoding may not
    // preserve every name.
    place.Folder = QFile::decodeName(QByteArray::fromStdString(destination));
    place.WritesWhere = writesWhere;
    place.ProgramFolder = IsProgramFolder(destination, programFolder);
    return place;
}

}  // namespace

ExtractPlace BesideTheFile(const QByteArray& combinedFile, const QString& programFolder) {
    return Into(combinedFile, HoldingFolder(combinedFile), ExtractHereWrites(), programFolder);
}

ExtractPlace IntoChosenFolder(const QByteArray& combinedFile, const QString& folder,
                              const QString& programFolder) {
    return Into(combinedFile, QFile::encodeName(folder).toStdString(), ExtractToWrites(),
                programFolder);
}
