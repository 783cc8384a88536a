/*
 * Takes one listing and one look at the destination, and puts the startup question and then the
 * replace question from them, storing the answers in place. The order counts, as startup files let
 * in are added to the names AskAboutReplacing returned.
 */
#include "ExtractQuestions.h"

#include <QDir>
#include <QFile>

#include "ExtractCommand.h"
#include "ReplaceQuestion.h"
#include "StartupFileQuestion.h"

bool AskBeforeExtracting(MessageBox& messages, QWidget& owner, const QString& title,
                         ExtractPlace& place, bool askReplacing) {
    const std::string home = QFile::encodeName(QDir::homePath()).toStdString();
    // Set but empty means nothing may be replaced, and this stands if the look below throws.
    if (askReplacing) place.Replacing.emplace();
    modBinary::CombinedListing listing;
    std::vector<modBinary::FileAtName> found;
    try {
        listing = modBinary::ListFiles(place.CombinedPath);
        found =
            modBinary::LookAtDestination(place.CombinedPath, place.Destination, place.Only, home);
    } catch (const modBinary::Error&) {
        place.StartupFiles.HomeFolder = home;
        return true;
    }
    place.StartupFiles = AskAboutStartupFiles(messages, owner, title, place.CombinedPath, found);
    // Set after the answer is stored, because that assignment overwrites the whole guard.
    place.StartupFiles.HomeFolder = home;
    if (!askReplacing) return true;
    place.Replacing = AskAboutReplacing(messages, owner, title, place, listing, found);
    if (!place.Replacing) return false;
    // A startup file the user let in replaces what stands at its name too.
    for (const modBinary::FileAtName& file : found)
        if (file.StartupFile && file.Existing && !place.StartupFiles.LeaveOthersOut)
            place.Replacing->push_back(file.FileName);
    return true;
}
