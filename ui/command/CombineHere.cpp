#include "CombineHere.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <csignal>
#include <filesystem>
#include <string>
#include <utility>

#include "CombineCommand.h"
#include "CombineQuestions.h"
#include "CommandEngine.h"
#include "OrMade.h"
#include "OutcomeWords.h"
#include "ProgressDelay.h"
#include "ThreadStarter.h"
#include "controls/MessageBox.h"
#include "controls/NativePath.h"
#include "controls/SaveAsDialog.h"

namespace {

constexpr const char* Title = "Combine Files";
// As the window's Options menu starts.
constexpr bool DeleteAtStart = true;

using Sources = CombineHere::Sources;

Sources SourcesOf(const std::vector<QByteArray>& files) {
    Sources sources;
    for (const QByteArray& file : files) {
        const QByteArray path = AbsolutePath(file);
        sources.Paths.push_back(ParentFolder(path).toStdString());
        sources.Names.push_back("\\" + LastName(path).toStdString());
    }
    return sources;
}

// FOLDER/NAME.kvn in the first file's folder, NAME being that folder's own;
// none where the folder has no name (the root) or its name does not survive as
// text, which the dialog would then open somewhere else.
QString SuggestedOutput(const Sources& sources) {
    std::filesystem::path normal =
        FileSystemPath(QByteArray::fromStdString(sources.Paths.front())).lexically_normal();
    if (!normal.has_filename()) normal = normal.parent_path();  // "/a/b/." comes out as "/a/b/"
    const QByteArray folder = NativeBytes(normal);
    const QByteArray name = LastName(folder);
    const QString text = QFile::decodeName(folder);
    if (name.isEmpty() || QFile::encodeName(text) != folder) return {};
    return QFile::decodeName(JoinPath(folder, name + ".kvn"));
}

}  // namespace

CombineHere::CombineHere() : CombineHere(Services{}) {}

CombineHere::CombineHere(Services services)
    : saveAs_(OrMade<QtSaveAsDialog>(std::move(services.SaveAs))),
      engine_(OrMade<ModBinaryEngine>(std::move(services.Engine))),
      messages_(OrMade<QtMessageBox>(std::move(services.Messages))),
      delay_(OrMade<QtProgressDelay>(std::move(services.Delay))),
      threads_(OrMade<QtThreadStarter>(std::move(services.Threads))),
      command_(owner_, *delay_, *threads_) {
    owner_.setWindowTitle(Title);
    // Dialogs centre on their owner, which sits in the middle of the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        owner_.setGeometry(QRect(screen->availableGeometry().center(), QSize(1, 1)));
    // A stop signal stops the combine, or ends the dialog or message box that is up.
    QObject::connect(&stops_, &StopSignals::heard, [this] {
        if (!command_.StopToClose()) QApplication::closeAllWindows();
    });
}

CombineHere::~CombineHere() = default;

int CombineHere::Run(const std::vector<QByteArray>& files) {
    const Outcome outcome = Combine(files);
    if (stops_.First() != 0) return 128 + stops_.First();
    switch (outcome) {
        case Outcome::Done:
            return 0;
        case Outcome::Failed:
            return 1;
        case Outcome::Stopped:
            break;
    }
    return 128 + SIGINT;
}

// What the combine refuses whatever the delete option is said before the
// dialog, as the window says it; the rest once the dialog has said whether
// the files are to be deleted.
CombineHere::Outcome CombineHere::Combine(const std::vector<QByteArray>& files) {
    const Sources sources = SourcesOf(files);
    if (RefusedToCombine(*messages_, owner_, sources.Paths, sources.Names, false))
        return Outcome::Failed;
    const std::optional<SaveAsChoice> choice =
        saveAs_->ShowSave(owner_, {SuggestedOutput(sources), DeleteAtStart});
    if (!choice || stops_.First() != 0) return Outcome::Stopped;
    switch (
        AskBeforeCombining(*messages_, owner_, sources.Paths, sources.Names, choice->DeleteAfter)) {
        case CombineStart::Allowed:
            break;
        case CombineStart::Refused:
            return Outcome::Failed;
        case CombineStart::Declined:
            return Outcome::Stopped;
    }
    return CombineInto(sources, *choice);
}

CombineHere::Outcome CombineHere::CombineInto(const Sources& sources, const SaveAsChoice& choice) {
    const std::optional<CommandReport> report =
        command_.Run(Title, "Combining",
                     CombineCommand(*engine_, sources.Paths, sources.Names, choice.Path,
                                    choice.DeleteAfter, command_.Leftovers()),
                     CombineStopWords());
    command_.TakeCloseRequest();  // a stop signal's, which Run tells
    if (const std::optional<CommandReport> told = Told(report, choice))
        messages_->Show(owner_, told->Text, told->Caption, told->Icon);
    if (command_.Stopped()) return Outcome::Stopped;
    return command_.EntriesDone() ? Outcome::Done : Outcome::Failed;
}

// Without a window to hold the note, a message says it, whole, and what else
// the command has to say after it.
std::optional<CommandReport> CombineHere::Told(std::optional<CommandReport> report,
                                               const SaveAsChoice& choice) const {
    const std::optional<std::size_t> entries = command_.EntriesDone();
    if (!entries || stops_.First() != 0) return report;
    const QString note = CombinedNote(*entries, choice.Path, choice.DeleteAfter).Whole;
    if (!report) return CommandReport{note, Title, MessageBox::Icon::None};
    report->Text = note + "\n\n" + report->Text;
    return report;
}
