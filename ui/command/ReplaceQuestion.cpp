/*
 * Finds the files worth asking about, then puts one question for each and gathers the names agreed
 * to. The list is complete before the first question, because each question tells how many follow
 * it. A cancel gives no list at all, while an empty list means that there was nothing to ask or
 * nothing to replace.
 */
#include "ReplaceQuestion.h"

#include "ExtractCommand.h"
#include "OutcomeWords.h"
#include "controls/MessageBox.h"

namespace {

bool AskedAbout(const modBinary::FileAtName& file) {
    return file.Existing && !file.StartupFile &&
           (file.Existing->Kind == modBinary::FileKind::File ||
            file.Existing->Kind == modBinary::FileKind::Link);
}

}  // namespace

std::optional<std::vector<std::string>> AskAboutReplacing(
    MessageBox& messages, QWidget& owner, const QString& title, const ExtractPlace& place,
    const modBinary::CombinedListing& listing, const std::vector<modBinary::FileAtName>& found) {
    // Points into found, which has to stay unchanged while the questions are open.
    std::vector<const modBinary::FileAtName*> asked;
    for (const modBinary::FileAtName& file : found)
        if (AskedAbout(file)) asked.push_back(&file);
    std::vector<std::string> replacing;
    for (std::size_t at = 0; at < asked.size(); ++at) {
        const modBinary::FileAtName& file = *asked[at];
        // With three files asked about, the questions say 2, 1 and 0 more.
        const QString question =
            ReplaceQuestion(place.CombinedPath, place.Folder, file,
                            listing.Entries[file.Entry].Entry.DataSize, asked.size() - at - 1);
        switch (messages.AskReplace(owner, question, title)) {
            case MessageBox::ReplaceAnswer::Replace:
                replacing.push_back(file.FileName);
                break;
            case MessageBox::ReplaceAnswer::ReplaceAll:
                // Goes on from the file just asked about: with five files and at 2, it adds 2, 3
                // and 4 to those agreed to before.
                for (; at < asked.size(); ++at) replacing.push_back(asked[at]->FileName);
                return replacing;
            case MessageBox::ReplaceAnswer::KeepExisting:
                break;
            case MessageBox::ReplaceAnswer::Cancel:
                // Drops the names agreed to so far as well.
                return std::nullopt;
        }
    }
    return replacing;
}
