/*
 * Settles whether a combine may start. The engine's check runs first, and an error it throws is
 * shown and ends the matter; only then is one Yes/No question put about names that would collide,
 * change or be refused on Windows. The order matters: with deleteAfter the question drops
 * collisions because the check has already dealt with them.
 */
#include "CombineQuestions.h"

#include "OutcomeWords.h"
#include "controls/MessageBox.h"
#include "controls/ShownText.h"
#include "modBinary.h"

namespace {

// With the delete option on, CheckCombine has refused colliding names and said why.
bool NamesAccepted(MessageBox& messages, QWidget& owner, const std::vector<std::string>& filePaths,
                   const std::vector<std::string>& fileNames, bool deleteAfter) {
    modBinary::NameFindings names = modBinary::LookAtNames(filePaths, fileNames);
    if (deleteAfter) names.Collisions.clear();
    const Question question = CombineQuestion(names, filePaths, fileNames, deleteAfter);
    // An empty text means that no list had a line to show, so no box opens and the names count as
    // accepted.
    return question.Text.isEmpty() ||
           messages.AskYesNo(owner, question.Text, "Combine Files", question.Details);
}

}  // namespace

bool RefusedToCombine(MessageBox& messages, QWidget& owner,
                      const std::vector<std::string>& filePaths,
                      const std::vector<std::string>& fileNames, bool deleteAfter) {
    try {
        // Only the check's exception tells of a refusal; anything other than modBinary::Error
        // passes on to the caller.
        modBinary::CheckCombine(filePaths, fileNames, deleteAfter);
    } catch (const modBinary::Error& error) {
        messages.Show(owner, ShownEngineMessage(error.what()), "Combine Files",
                      MessageBox::Icon::Stop);
        return true;
    }
    return false;
}

CombineStart AskBeforeCombining(MessageBox& messages, QWidget& owner,
                                const std::vector<std::string>& filePaths,
                                const std::vector<std::string>& fileNames, bool deleteAfter) {
    if (RefusedToCombine(messages, owner, filePaths, fileNames, deleteAfter))
        return CombineStart::Refused;
    return NamesAccepted(messages, owner, filePaths, fileNames, deleteAfter)
               ? CombineStart::Allowed
               : CombineStart::Declined;
}
