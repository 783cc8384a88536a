#include "OutcomeWords.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <set>

#include "CommandEngine.h"
#include "FolderRights.h"
#include "controls/MessageBox.h"
#include "controls/NativePath.h"
#include "controls/ShownText.h"

namespace {

// Ends the way out, when the window's extract could not write its folder, where
// the user may not change it, or would have replaced a program or the guide kept there.
constexpr const char* AnywhereClause = "; korvanel-cli extract -C FOLDER writes anywhere.";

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
    return ShownName(QByteArray::fromStdString(fileNames[entry]).mid(1));
}

// A listed file as the user knows it: in its folder, "photos/upper.txt".
QString ListedInFolder(const std::vector<std::string>& filePaths,
                       const std::vector<std::string>& fileNames, std::size_t entry) {
    const QByteArray folder = LastName(QByteArray::fromStdString(filePaths[entry]));
    return (folder.isEmpty() ? QString() : ShownName(folder) + "/") + Listed(fileNames, entry);
}

bool AmongRefused(const std::vector<modBinary::RefusedOnWindows>& refused, std::size_t entry) {
    return std::ranges::any_of(
        refused, [entry](const modBinary::RefusedOnWindows& name) { return name.Entry == entry; });
}

// A heading and a line a file, cut to fit a box; the whole list for the details.
struct NameList {
    QString Heading;
    QStringList Lines;
};

// "a, b and c"
QString Together(const QStringList& names) {
    std::vector<std::string> items;
    for (const QString& name : names) items.push_back(name.toStdString());
    return QString::fromStdString(
        modBinary::ListedUpTo(items, modBinary::JoinedWithAnd, items.size()));
}

// Files stored under one name all come back as the last of them; files whose
// names differ only in letter case do so only where case is ignored.
QString CollisionLine(const modBinary::NameCollision& collision,
                      const std::vector<std::string>& filePaths,
                      const std::vector<std::string>& fileNames) {
    QStringList files;
    std::set<std::string> stored;
    for (const std::size_t entry : collision.Entries) {
        files.append(ListedInFolder(filePaths, fileNames, entry));
        stored.insert(modBinary::ExtractedName(fileNames[entry]).value_or(std::string()));
    }
    const QString all = collision.Entries.size() == 2 ? "both" : "all";
    if (stored.size() < collision.Entries.size())
        return Together(files) + " would " + all + " be extracted as " +
               ShownName(QString::fromStdString(collision.Name)) +
               ": only the last would come back.";
    return Together(files) +
           " would be extracted under one name where letter case is ignored (USB sticks, "
           "Windows): only the last would come back there.";
}

NameList CollisionList(const std::vector<modBinary::NameCollision>& collisions,
                       const std::vector<std::string>& filePaths,
                       const std::vector<std::string>& fileNames) {
    NameList list{"Some of the listed files would be extracted under one name:", {}};
    for (const modBinary::NameCollision& collision : collisions)
        list.Lines.append(CollisionLine(collision, filePaths, fileNames));
    return list;
}

// "Strand in Nizza.png will come back as Strand in Nizza"; a file also refused
// on Windows is told there, with the name it is stored as. Deleted once
// combined, the file's own name is gone for good.
NameList ChangedList(const modBinary::NameFindings& names,
                     const std::vector<std::string>& fileNames, bool deleteAfter) {
    NameList list{deleteAfter ? "Some of the listed files would come back under another name, "
                                "and the originals are deleted afterwards: these names cannot "
                                "be restored:"
                              : "Some of the listed files would come back under another name:",
                  {}};
    for (const modBinary::ChangedName& name : names.Changed)
        if (!AmongRefused(names.WindowsRefuses, name.Entry))
            list.Lines.append(Listed(fileNames, name.Entry) + " will come back as " +
                              ShownName(QString::fromStdString(name.ExtractedAs)));
    return list;
}

// "IMG_2024010112.jpg will be stored as IMG_2024010112. (it ends with a dot)"
NameList RefusedList(const std::vector<modBinary::RefusedOnWindows>& refused,
                     const std::vector<std::string>& fileNames) {
    NameList list{
        "Some of the listed files would be stored under a name that Windows and USB sticks do "
        "not allow:",
        {}};
    for (const modBinary::RefusedOnWindows& name : refused)
        list.Lines.append(Listed(fileNames, name.Entry) + " will be stored as " +
                          ShownName(QString::fromStdString(name.StoredAs)) + " (" +
                          QString::fromStdString(name.Reason) + ")");
    return list;
}

// Each list under its heading, cut to fit a box; the details hold them whole
// when any was cut.
Question Asked(const std::vector<NameList>& lists, const QString& ending) {
    QStringList text;
    QStringList whole;
    for (const NameList& list : lists) {
        if (list.Lines.isEmpty()) continue;
        text.append(list.Heading + "\n" + ListedLines(list.Lines));
        whole.append(list.Heading + "\n" + list.Lines.join('\n'));
    }
    if (text.isEmpty()) return {};
    const QString shown = text.join("\n\n") + "\n\n" + ending;
    const QString all = whole.join("\n\n") + "\n\n" + ending;
    return {shown, all == shown ? QString() : all};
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
        std::string message = ShownEngineMessage(error.what()).toStdString();
        if (RefusesWriting(destination) || error.Kind() == modBinary::ErrorKind::Guarded)
            message += "\n" + writesWhere.toStdString() + AnywhereClause;
        if (const auto* failed = dynamic_cast<const modBinary::ExtractFailedError*>(&error)) {
            const QString ending = failed->FilesDone > 0 ? " and kept." : ".";
            message +=
                "\n" + (ExtractedCount(failed->FilesDone, failed->FileCount, folder) + ending)
                           .toStdString();
        }
        throw ShownRefusal(message);
    }
}

QString ExtractFilesWritesInto(const QString& folder, const QString& programFolder) {
    if (folder == programFolder) return "Extract Files writes into the program's folder";
    return "Extract Files writes into " + FromHome(folder);
}

QString ExtractHereWrites() { return "Extract Here writes beside the combined file"; }

QString StoppedCombineMessage() {
    return "Combining stopped: no combined file was written, and every file was left as it was.";
}

QString ExtractToWrites() { return "Extract To writes into any folder you choose"; }

QString StoppedExtractMessage(const modBinary::StoppedError& stopped, const QString& folder) {
    return "Extracting stopped: " + ExtractedCount(stopped.FilesDone, stopped.FileCount, folder) +
           ".";
}

QString StoppedDeletingMessage(const modBinary::StoppedWhileDeletingError& stopped) {
    return QString(
               "Deleting stopped: the combined file %1 is complete; %2 of %3 files %4 "
               "deleted and the rest were kept.")
        .arg(ShownName(QByteArray::fromStdString(stopped.OutputPath)))
        .arg(stopped.FilesDeleted)
        .arg(stopped.FileCount)
        .arg(stopped.FilesDeleted == 1 ? "was" : "were");
}

Question CombineQuestion(const modBinary::NameFindings& names,
                         const std::vector<std::string>& filePaths,
                         const std::vector<std::string>& fileNames, bool deleteAfter) {
    return Asked(
        {CollisionList(names.Collisions, filePaths, fileNames),
         ChangedList(names, fileNames, deleteAfter), RefusedList(names.WindowsRefuses, fileNames)},
        "Combine anyway?");
}

Question StartupFilesQuestion(const std::string& combinedPath,
                              const std::vector<modBinary::StartupFileAtRisk>& atRisk) {
    NameList list{"Some files in " + ShownName(LastName(QByteArray::fromStdString(combinedPath))) +
                      " would go where programs read them when they start, so that whoever "
                      "made it could run programs as you:",
                  {}};
    for (const modBinary::StartupFileAtRisk& file : atRisk) {
        const QString path = FromHome(ShownName(QByteArray::fromStdString(file.Path)));
        const QString name = ShownName(QString::fromStdString(file.FileName));
        // Only a hidden file is asked about where nothing stands, and only in the home folder.
        list.Lines.append(file.Replaces ? name + " would replace " + path
                                        : name + " would be made in your home folder");
    }
    return Asked({list}, "Extract them too? No extracts only the other files.");
}

SuccessNote ExtractedNote(std::size_t count, const QString& folder) {
    const QString done = "Extracted " + Files(count) + " into ";
    const QString shown = ShownName(QDir::toNativeSeparators(folder));
    return {done + FromHome(shown), done + shown, folder};
}

SuccessNote CombinedNote(std::size_t count, const QString& outputPath, bool deleted) {
    const QString done = "Combined " + Files(count) + " into ";
    const QString after = deleted ? (count == 1 ? " and deleted it" : " and deleted them") : "";
    return {done + ShownName(QFileInfo(outputPath).fileName()) + after,
            done + ShownName(QDir::toNativeSeparators(outputPath)) + after,
            {}};
}

QString ReplaceQuestion(const std::string& combinedPath, const QString& folder,
                        const modBinary::FileAtName& file, std::int64_t entrySize,
                        std::size_t othersThere) {
    const QString name = ShownName(QString::fromStdString(file.FileName));
    const modBinary::FileStatus& there = *file.Existing;
    const QString standing = there.Kind == modBinary::FileKind::Link
                                 ? QString("a link")
                                 : QString("%1 bytes, changed %2")
                                       .arg(QString::fromStdString(modBinary::Grouped(there.Size)),
                                            QDateTime::fromSecsSinceEpoch(there.Modified.Seconds)
                                                .toString("yyyy-MM-dd hh:mm"));
    const QString combined = ShownName(LastName(QByteArray::fromStdString(combinedPath)));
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
