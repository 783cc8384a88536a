// The words a window's command ends with: what a success did, what a failure left, what a stop
// left, and the question asked before files would come back other than they were listed.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "modBinary.h"

class CommandEngine;

// A folder in the home folder as the shell writes it: "~/.local/lib/korvanel".
QString FromHome(const QString& folder);

// Extracts, and on a failure other than a bad combined file adds to its message
// what the user can do and how many files stayed; rethrows it as modBinary::Error.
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

QString StoppedExtractMessage(const modBinary::StoppedError& stopped, const QString& folder);
QString StoppedDeletingMessage(const modBinary::StoppedWhileDeletingError& stopped);
// The one question before a combine, for every reason at once: files that would
// be lost to others of their name, files that would come back under another
// name, files stored under a name Windows would refuse (fileNames: the window's,
// "\" and the bare name). Empty when there is none.
QString CombineQuestion(const modBinary::NameFindings& names,
                        const std::vector<std::string>& fileNames);

// The question before an extract would put files where programs read them when
// they start, each named with where it would go.
QString StartupFilesQuestion(const std::string& combinedPath,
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
SuccessNote CombinedNote(std::size_t count, const QString& outputPath);
