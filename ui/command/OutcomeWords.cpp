#include "OutcomeWords.h"

#include <unistd.h>

#include <QByteArray>
#include <QLocale>
#include <cerrno>

#include "CommandEngine.h"
#include "controls/NativePath.h"

namespace {

// Said when Extract Files could not write its folder, where the user may not change it.
constexpr const char* ElsewhereLine =
    "Extract Files writes into the program's folder; korvanel-cli extract -C FOLDER writes "
    "anywhere.";

bool RefusesWriting(const std::string& folder) {
    return ::access(folder.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS);
}

// "3 of 8 files were extracted into FOLDER"
QString ExtractedCount(std::size_t done, std::size_t count, const QString& folder) {
    const QLocale grouped(QLocale::English, QLocale::UnitedStates);
    return QString("%1 of %2 files %3 extracted into %4")
        .arg(grouped.toString(static_cast<qulonglong>(done)),
             grouped.toString(static_cast<qulonglong>(count)), done == 1 ? "was" : "were", folder);
}

}  // namespace

// The combined file is not at fault when its files cannot go where the window
// puts them; and the files out before a failure stay, so its message ends with them.
void ExtractSayingWhatIsLeft(CommandEngine& engine, const std::string& combinedPath,
                             const std::string& destination,
                             const modBinary::ExtractOptions& options, const QString& folder) {
    try {
        engine.ExtractFiles(combinedPath, destination, options);
    } catch (const modBinary::StoppedError&) {
        throw;
    } catch (const modBinary::InvalidFileError&) {
        throw;
    } catch (const modBinary::Error& error) {
        std::string message = error.what();
        if (RefusesWriting(destination)) message += std::string("\n") + ElsewhereLine;
        if (const auto* failed = dynamic_cast<const modBinary::ExtractFailedError*>(&error)) {
            const QString ending = failed->FilesDone > 0 ? " and kept." : ".";
            message +=
                "\n" + (ExtractedCount(failed->FilesDone, failed->FileCount, folder) + ending)
                           .toStdString();
        }
        throw modBinary::Error(message);
    }
}

QString StoppedExtractMessage(const modBinary::StoppedError& stopped, const QString& folder) {
    return "Extracting stopped: " + ExtractedCount(stopped.FilesDone, stopped.FileCount, folder) +
           ".";
}

QString StoppedDeletingMessage(const modBinary::StoppedWhileDeletingError& stopped) {
    return QString(
               "Deleting stopped: the combined file %1 is complete; %2 of %3 files %4 "
               "deleted and the rest were kept.")
        .arg(ShownPath(QByteArray::fromStdString(stopped.OutputPath)))
        .arg(stopped.FilesDeleted)
        .arg(stopped.FileCount)
        .arg(stopped.FilesDeleted == 1 ? "was" : "were");
}

QString CollisionQuestion(const std::vector<modBinary::NameCollision>& collisions) {
    return "Some of the listed files would be extracted under the same name, and only the last "
           "of each name would be kept: " +
           QString::fromStdString(modBinary::DescribeCollisions(collisions)) +
           ".\n\nCombine anyway?";
}
