// The words a window's command ends with: what a success did, what a failure left, what a stop
// left, and the question asked before files would come back other than they were listed.
#pragma once

#include <QString>
#include <stdexcept>
#include <string>
#include <vector>

#include "modBinary.h"

class CommandEngine;

// A failure in the window's words already, the names in it shown as they are.
class ShownRefusal : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A folder in the home folder as the shell writes it: "~/.local/lib/korvanel".
QString FromHome(const QString& folder);

// Extracts, and on a failure other than a bad combined file adds to its message
// what the user can do and how many files stayed; rethrows it as a ShownRefusal.
// writesWhere starts the way out: "Extract Files writes into the program's folder".
void ExtractSayingWhatIsLeft(CommandEngine& engine, const std::string& combinedPath,
                             const std::string& destination,
                             const modBinary::ExtractOptions& options, const QString& folder,
                             const QString& writesWhere);

// Where Extract Files writes, as its way out begins: the program's folder, or
// the user's own folder named from the home folder.
QString ExtractFilesWritesInto(const QString& folder, const QString& programFolder);
// Extract Here's and Extract To's ways out begin so.
QString ExtractHereWrites();
QString ExtractToWrites();

// A combine stopped while it packs has changed nothing.
QString StoppedCombineMessage();
QString StoppedExtractMessage(const modBinary::StoppedError& stopped, const QString& folder);
QString StoppedDeletingMessage(const modBinary::StoppedWhileDeletingError& stopped);
// A question with its lists cut to fit a box, and, when any was cut, all of
// them whole, for a box to show on request.
struct Question {
    QString Text;     // empty when there is nothing to ask
    QString Details;  // empty when Text says it all
};

// The one question before a combine, for every reason at once: files that would
// come back as others of their name, files that would come back under another
// name (lost for good where the originals are deleted after), files stored
// under a name Windows would refuse (filePaths and fileNames: the window's).
Question CombineQuestion(const modBinary::NameFindings& names,
                         const std::vector<std::string>& filePaths,
                         const std::vector<std::string>& fileNames, bool deleteAfter);

// The question before an extract would put files where programs read them when
// they start, each named with where it would go.
Question StartupFilesQuestion(const std::string& combinedPath,
                              const std::vector<modBinary::StartupFileAtRisk>& atRisk);

// Before an extract replaces file, which stands in folder, with an entry of
// entrySize bytes; othersThere tells how many more files are asked about after it.
QString ReplaceQuestion(const std::string& combinedPath, const QString& folder,
                        const modBinary::FileAtName& file, std::int64_t entrySize,
                        std::size_t othersThere);

// The note after a success: its text, and the whole of it for hover.
struct SuccessNote {
    QString Text;    // "Extracted 8 files into ~/.local/lib/korvanel"
    QString Whole;   // the folder or file in full
    QString Folder;  // where the files went, for the file manager; empty after a combine
};

SuccessNote ExtractedNote(std::size_t count, const QString& folder);
// Deleted: the listed files went once the combined file was safe on the disk.
SuccessNote CombinedNote(std::size_t count, const QString& outputPath, bool deleted);
