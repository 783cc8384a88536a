#include "OutcomeWords.h"

#include <unistd.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cerrno>

#include "CommandEngine.h"
#include "controls/MessageBox.h"
#include "controls/NativePath.h"

namespace {

// Ends the way out, when the window's extract could not write its folder, where
// the user may not change it, or would have replaced a program or the guide kept there.
constexpr const char* AnywhereClause = "; korvanel-cli extract -C FOLDER writes anywhere.";

bool RefusesWriting(const std::string& folder) {
    return ::access(folder.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS);
}

QString Grouped(std::size_t count) {
    return QString::fromStdString(modBinary::Grouped(static_cast<std::int64_t>(count)));
}

QString Files(std::size_t count) { return Grouped(count) + (count == 1 ? " file" : " files"); }

// "3 of 8 files were extracted into FOLDER"
QString ExtractedCount(std::size_t done, std::size_t count, const QString& folder) {
    return QString("%1 of %2 files %3 extracted into %4")
        .arg(Grouped(done), Grouped(count), done == 1 ? "was" : "were", folder);
}

QString Listed(const std::vector<std::string>& fileNames, std::size_t entry) {
    return ShownPath(QByteArray::fromStdString(fileNames[entry]).mid(1));
}

bool AmongRefused(const std::vector<modBinary::RefusedOnWindows>& refused, std::size_t entry) {
    return std::ranges::any_of(
        refused, [entry](const modBinary::RefusedOnWindows& name) { return name.Entry == entry; });
}

// "Strand in Nizza.png will come back as Strand in Nizza"; a file also refused
// on Windows is told there, with the name it is stored as.
QString ChangedListedLines(const std::vector<modBinary::ChangedName>& changed,
                           const std::vector<modBinary::RefusedOnWindows>& refused,
                           const std::vector<std::string>& fileNames) {
    QStringList lines;
    for (const modBinary::ChangedName& name : changed)
        if (!AmongRefused(refused, name.Entry))
            lines.append(Listed(fileNames, name.Entry) + " will come back as " +
                         QString::fromStdString(name.ExtractedAs));
    return ListedLines(lines);
}

// "IMG_2024010112.jpg will be stored as IMG_2024010112. (it ends with a dot)"
QString RefusedListedLines(const std::vector<modBinary::RefusedOnWindows>& refused,
                           const std::vector<std::string>& fileNames) {
    QStringList lines;
    for (const modBinary::RefusedOnWindows& name : refused)
        lines.append(Listed(fileNames, name.Entry) + " will be stored as " +
                     QString::fromStdString(name.StoredAs) + " (" +
                     QString::fromStdString(name.Reason) + ")");
    return ListedLines(lines);
}

}  // namespace

QString FromHome(const QString& folder) {
    const QString home = QDir::homePath();
    if (folder == home) return "~";
    if (home != "/" && folder.startsWith(home + '/')) return "~" + folder.mid(home.size());
    return folder;
}

// The combined file is not at fault when its files cannot go where the window
// puts them; and the files out before a failure stay, so its message ends with them.
void ExtractSayingWhatIsLeft(CommandEngine& engine, const std::string& combinedPath,
                             const std::string& destination,
                             const modBinary::ExtractOptions& options, const QString& folder,
                             const QString& writesWhere) {
    try {
        engine.ExtractFiles(combinedPath, destination, options);
    } catch (const modBinary::StoppedError&) {
        throw;
    } catch (const modBinary::InvalidFileError&) {
        throw;
    } catch (const modBinary::Error& error) {
        // Every other file is out, and those left are the user's as they were.
        if (error.Kind() == modBinary::ErrorKind::Untouched) throw;
        std::string message = error.what();
        if (RefusesWriting(destination) || error.Kind() == modBinary::ErrorKind::Guarded)
            message += "\n" + writesWhere.toStdString() + AnywhereClause;
        if (const auto* failed = dynamic_cast<const modBinary::ExtractFailedError*>(&error)) {
            const QString ending = failed->FilesDone > 0 ? " and kept." : ".";
            message +=
                "\n" + (ExtractedCount(failed->FilesDone, failed->FileCount, folder) + ending)
                           .toStdString();
        }
        throw modBinary::Error(message);
    }
}

QString ExtractFilesWritesInto(const QString& folder, const QString& programFolder) {
    if (folder == programFolder) return "Extract Files writes into the program's folder";
    return "Extract Files writes into " + FromHome(folder);
}

QString ExtractHereWrites() { return "Extract Here writes beside the combined file"; }

QString ExtractToWrites() { return "Extract To writes into any folder you choose"; }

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

QString CombineQuestion(const modBinary::NameFindings& names,
                        const std::vector<std::string>& fileNames) {
    const std::vector<modBinary::NameCollision>& collisions = names.Collisions;
    const std::vector<modBinary::ChangedName>& changed = names.Changed;
    const std::vector<modBinary::RefusedOnWindows>& refused = names.WindowsRefuses;
    QStringList reasons;
    if (!collisions.empty())
        reasons.append(
            "Some of the listed files would be extracted under the same name, and only the last "
            "of each name would be kept: " +
            QString::fromStdString(modBinary::DescribeCollisions(collisions)) + ".");
    if (const QString lines = ChangedListedLines(changed, refused, fileNames); !lines.isEmpty())
        reasons.append("Some of the listed files would come back under another name:\n" + lines);
    if (!refused.empty())
        reasons.append(
            "Some of the listed files would be stored under a name that Windows and USB sticks "
            "do not allow:\n" +
            RefusedListedLines(refused, fileNames));
    if (reasons.isEmpty()) return {};
    return reasons.join("\n\n") + "\n\nCombine anyway?";
}

QString StartupFilesQuestion(const std::string& combinedPath,
                             const std::vector<modBinary::StartupFileAtRisk>& atRisk) {
    QStringList lines;
    for (const modBinary::StartupFileAtRisk& file : atRisk) {
        const QString path = FromHome(ShownPath(QByteArray::fromStdString(file.Path)));
        const QString name = QString::fromStdString(file.FileName);
        // Only a hidden file is asked about where nothing stands, and only in the home folder.
        lines.append(file.Replaces ? name + " would replace " + path
                                   : name + " would be made in your home folder");
    }
    return "Some files in " + ShownPath(LastName(QByteArray::fromStdString(combinedPath))) +
           " would go where programs read them when they start, so that whoever made it "
           "could run programs as you:\n" +
           ListedLines(lines) + "\n\nExtract them too? No extracts only the other files.";
}

SuccessNote ExtractedNote(std::size_t count, const QString& folder) {
    const QString done = "Extracted " + Files(count) + " into ";
    const QString shown = QDir::toNativeSeparators(folder);
    return {done + FromHome(shown), done + shown, folder};
}

SuccessNote CombinedNote(std::size_t count, const QString& outputPath) {
    const QString done = "Combined " + Files(count) + " into ";
    return {
        done + QFileInfo(outputPath).fileName(), done + QDir::toNativeSeparators(outputPath), {}};
}

QString ReplaceQuestion(const std::string& combinedPath, const QString& folder,
                        const modBinary::FileAtName& file, std::int64_t entrySize,
                        std::size_t othersThere) {
    const QString name = QString::fromStdString(modBinary::PrintableName(file.FileName));
    const modBinary::FileStatus& there = *file.Existing;
    const QString standing = there.Kind == modBinary::FileKind::Link
                                 ? QString("a link")
                                 : QString("%1 bytes, changed %2")
                                       .arg(QString::fromStdString(modBinary::Grouped(there.Size)),
                                            QDateTime::fromSecsSinceEpoch(there.Modified.Seconds)
                                                .toString("yyyy-MM-dd hh:mm"));
    const QString combined = ShownPath(LastName(QByteArray::fromStdString(combinedPath)));
    QString question =
        QString("%1 is already in %2 (%3).\n\nReplace it with the %1 in %4 (%5 bytes)?")
            .arg(name, FromHome(QDir::toNativeSeparators(folder)), standing, combined,
                 QString::fromStdString(modBinary::Grouped(entrySize)));
    if (othersThere == 1)
        question +=
            "\n\n1 more file of " + combined + " is already there; Replace all replaces it too.";
    if (othersThere > 1)
        question += "\n\n" + Grouped(othersThere) + " more files of " + combined +
                    " are already there; Replace all replaces them too.";
    return question;
}
