#include "ExtractHere.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <csignal>
#include <utility>

#include "CommandEngine.h"
#include "ExtractCommand.h"
#include "ExtractPlaces.h"
#include "ExtractQuestions.h"
#include "OrMade.h"
#include "OutcomeWords.h"
#include "ProgressDelay.h"
#include "ThreadStarter.h"
#include "controls/MessageBox.h"
#include "controls/ShownText.h"
#include "frmHelp.h"

ExtractHere::ExtractHere(const QString& guideFolder) : ExtractHere(guideFolder, Services{}) {}

ExtractHere::ExtractHere(const QString& guideFolder, Services services)
    : programFolder_(guideFolder),
      guidePath_(GuidePath(guideFolder)),
      engine_(OrMade<ModBinaryEngine>(std::move(services.Engine))),
      messages_(OrMade<QtMessageBox>(std::move(services.Messages))),
      delay_(OrMade<QtProgressDelay>(std::move(services.Delay))),
      threads_(OrMade<QtThreadStarter>(std::move(services.Threads))),
      command_(owner_, *delay_, *threads_) {
    owner_.setWindowTitle("Extract Here");
    // Dialogs centre on their owner, which sits in the middle of the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        owner_.setGeometry(QRect(screen->availableGeometry().center(), QSize(1, 1)));
    // A stop signal stops the extract, or ends the message box that is up.
    QObject::connect(&stops_, &StopSignals::heard, [this] {
        if (!command_.StopToClose()) QApplication::closeAllWindows();
    });
}

ExtractHere::~ExtractHere() = default;

int ExtractHere::Run(const std::vector<QByteArray>& combinedFiles) {
    int status = 0;
    // Of several, each message says which file it tells of.
    const bool nameEach = combinedFiles.size() > 1;
    for (const QByteArray& file : combinedFiles) {
        const Outcome outcome = stops_.First() == 0 ? ExtractOne(file, nameEach) : Outcome::Stopped;
        if (stops_.First() != 0) return 128 + stops_.First();
        if (outcome == Outcome::Stopped) return 128 + SIGINT;
        if (outcome == Outcome::Failed) status = 1;
    }
    return status;
}

// Cancel at a question stops the run as Cancel in the progress dialog does.
ExtractHere::Outcome ExtractHere::ExtractOne(const QByteArray& combinedFile, bool nameIt) {
    ExtractPlace place = BesideTheFile(combinedFile, programFolder_);
    const QString folder = place.Folder;
    if (!AskBeforeExtracting(*messages_, owner_, "Extract Here", place, true))
        return Outcome::Stopped;
    bool stopped = false;
    std::optional<CommandReport> report = command_.Run(
        "Extract Here", "Extracting",
        ExtractCommand(*engine_, std::move(place), QFile::encodeName(guidePath_).toStdString(),
                       command_.Leftovers()),
        [&](const modBinary::StoppedError& stop) {
            stopped = true;
            return CommandReport{StoppedExtractMessage(stop, folder), "Extract Here",
                                 MessageBox::Icon::None};
        });
    command_.TakeCloseRequest();  // a stop signal's, which Run tells
    if (report && nameIt) report->Text = ShownName(combinedFile) + ": " + report->Text;
    if (report) messages_->Show(owner_, report->Text, report->Caption, report->Icon);
    if (stopped) return Outcome::Stopped;
    // Files the user chose to keep leave a word, and no failure.
    return report && !command_.EntriesDone() ? Outcome::Failed : Outcome::Done;
}
