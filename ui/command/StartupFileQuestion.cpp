#include "StartupFileQuestion.h"

#include <QDir>
#include <QFile>

#include "ExtractCommand.h"
#include "OutcomeWords.h"
#include "controls/MessageBox.h"

modBinary::StartupFileGuard AskAboutStartupFiles(MessageBox& messages, QWidget& owner,
                                                 const QString& title, const ExtractPlace& place) {
    modBinary::StartupFileGuard guard;
    guard.HomeFolder = QFile::encodeName(QDir::homePath()).toStdString();
    std::vector<modBinary::StartupFileAtRisk> atRisk;
    try {
        atRisk = modBinary::FindStartupFilesAtRisk(place.CombinedPath, place.Destination, {},
                                                   guard.HomeFolder);
    } catch (const modBinary::Error&) {
        return guard;
    }
    if (atRisk.empty()) return guard;
    const Question question = StartupFilesQuestion(place.CombinedPath, atRisk);
    if (!messages.AskYesNo(owner, question.Text, title, question.Details)) {
        guard.LeaveOthersOut = true;
        return guard;
    }
    for (const modBinary::StartupFileAtRisk& file : atRisk) guard.Agreed.push_back(file.FileName);
    return guard;
}
