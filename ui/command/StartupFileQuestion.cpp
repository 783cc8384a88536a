/*
 * Collects the found files marked as startup files and settles them all with one yes-or-no
 * question. The answer goes back as a guard: Yes lists every name in Agreed, No leaves Agreed
 * empty and sets LeaveOthersOut, and with no such file the guard keeps its defaults.
 */
#include "StartupFileQuestion.h"

#include "OutcomeWords.h"
#include "controls/MessageBox.h"

modBinary::StartupFileGuard AskAboutStartupFiles(MessageBox& messages, QWidget& owner,
                                                 const QString& title,
                                                 const std::string& combinedPath,
                                                 const std::vector<modBinary::FileAtName>& found) {
    std::vector<modBinary::StartupFileAtRisk> atRisk;
    // Files not there yet count too; the last field tells whether one exists.
    for (const modBinary::FileAtName& file : found)
        if (file.StartupFile)
            atRisk.push_back({file.Entry, file.FileName, file.Path, file.Existing.has_value()});
    modBinary::StartupFileGuard guard;
    if (atRisk.empty()) return guard;
    const Question question = StartupFilesQuestion(combinedPath, atRisk);
    if (!messages.AskYesNo(owner, question.Text, title, question.Details)) {
        guard.LeaveOthersOut = true;
        return guard;
    }
    for (const modBinary::StartupFileAtRisk& file : atRisk) guard.Agreed.push_back(file.FileName);
    return guard;
}
