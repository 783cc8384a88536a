// korvanel --combine: the files given, relative or whole paths, whatever their
// names, are packed in order into the file chosen in Save As, which suggests
// one beside the first file, named after its folder, and holds the window's
// delete option; Combine Files' refusals and question come as that option
// has them, and the status tells how it ended.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <memory>

#include "AnsweredMessageBox.h"
#include "AnsweredSaveAsDialog.h"
#include "HeldEngine.h"
#include "QtFiles.h"
#include "command/CombineHere.h"
#include "command/OutcomeWords.h"
#include "command/ProgressDialog.h"
#include "modBinary.h"

namespace {

using Paths = QList<QByteArray>;

// The files every case picks from, under WORK: name to content.
const QList<std::pair<QByteArray, QByteArray>> Fixture{
    {"Holiday/-notes.txt", "notes"},
    {"Holiday/b.txt", "bee"},
    {"Holiday/caf\xe9.txt", "Latin-1"},
    {"Holiday/Strand in Nizza.png", "png"},
    {"Other/c.txt", "sea"},
    {"Other/B.TXT", "BEE"},
    {"d\xe9j\xe0/a.txt", "a"},
};

// The stored names of the combined file's entries, each with what it extracts to.
QStringList Unpacked(const QString& combined) {
    // The extracted files are needed only until their contents are in the list, and the folder
    // goes on return.
    QTemporaryDir into;
    const std::string path = QFile::encodeName(combined).toStdString();
    modBinary::ExtractFiles(path, QFile::encodeName(into.path()).toStdString());
    QStringList entries;
    // Entries keep the order in which they are listed, so comparing the result checks the packing
    // order too. An entry extracted under a name other than its listed one would show as
    // "<missing>".
    for (const modBinary::ListedEntry& entry : modBinary::ListFiles(path).Entries) {
        const QString name = QString::fromStdString(entry.FileName);
        entries << name + "=" + ReadFile(into.path() + "/" + name);
    }
    return entries;
}

// One CombineHere whose dialog, message box, engine and progress delay are test doubles. A test
// first scripts the answers and the engine, then calls From, and afterwards reads Suggestions and
// Log. The raw pointers refer to doubles handed over to Mode, which they must not outlive.
struct Run {
    MessageLog Log;
    QStringList SaveAsAnswers;
    QStringList Suggestions;
    AnsweredSaveAsDialog* SaveAs = nullptr;
    HeldEngine* Engine = nullptr;
    ManualProgressDelay* Delay = nullptr;
    // Declared last and so destroyed first, before the log and the lists that its doubles were
    // built with.
    std::unique_ptr<CombineHere> Mode;

    Run() {
        CombineHere::Services services;
        auto saveAs = std::make_unique<AnsweredSaveAsDialog>(SaveAsAnswers, Suggestions);
        // The pointer has to be taken before the move below, which leaves saveAs empty.
        SaveAs = saveAs.get();
        services.SaveAs = std::move(saveAs);
        services.Messages = std::make_unique<AnsweredMessageBox>(Log);
        auto engine = std::make_unique<HeldEngine>();
        Engine = engine.get();
        services.Engine = std::move(engine);
        auto delay = std::make_unique<ManualProgressDelay>();
        Delay = delay.get();
        services.Delay = std::move(delay);
        Mode = std::make_unique<CombineHere>(std::move(services));
    }

    // The paths as given on the command line, from the folder work: "WORK/" at
    // a path's start stands for work's own path.
    int From(const QTemporaryDir& work, const Paths& given) {
        // With work at /tmp/x, "WORK/Other/c.txt" becomes "/tmp/x/Other/c.txt", while
        // "Other/c.txt" stays relative and depends on the current folder set below. The paths stay
        // bytes throughout, so names that are not UTF-8 survive.
        std::vector<QByteArray> files;
        for (const QByteArray& path : given)
            files.push_back(
                QByteArray(path).replace("WORK/", QFile::encodeName(work.path()) + "/"));
        // The current folder belongs to the whole process, so it is put back before the next case
        // removes or replaces the work folder.
        const QString before = QDir::currentPath();
        if (!QDir::setCurrent(work.path())) qFatal("cannot enter %s", qPrintable(work.path()));
        const int status = Mode->Run(files);
        QDir::setCurrent(before);
        return status;
    }
};

// The work folder has another path in each run; putting WORK in its place lets whole messages be
// compared with fixed text. The replacement is made on a copy, so the log stays as it was.
QStringList Texts(const std::vector<ShownMessage>& shown, const QString& work) {
    QStringList texts;
    for (const ShownMessage& message : shown) texts << QString(message.Text).replace(work, "WORK");
    return texts;
}

// The delay has to elapse first, because only a visible ProgressDialog is clicked. It is searched
// for among all the application's widgets, as CombineHere gives the tests no pointer to it. With
// none visible nothing is clicked, and no stop is requested from here.
void CancelInTheDialog(Run& run) {
    run.Delay->Elapse();
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* dialog = qobject_cast<ProgressDialog*>(widget); dialog && dialog->isVisible())
            QTest::mouseClick(dialog->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
}

}  // namespace

// Each case runs CombineHere in a fresh copy of Fixture, then checks the status, the questions and
// messages, and what is on disk. The expected status is 0 for success, 1 for a refusal and 128
// plus a signal's number for a stop. Cancel and No count as SIGINT, which is 2, and so give 130.
class CombineHereTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls this before each data row too, so a row that deletes its files leaves the next
    // one a full set.
    void init() {
        work_ = std::make_unique<QTemporaryDir>();
        for (const auto& [name, content] : Fixture) {
            const QByteArray path = QFile::encodeName(work_->path()) + "/" + name;
            // Cutting at the last slash leaves the parent folder, and create_directories accepts
            // one that an earlier entry made. The path goes in as bytes, which keeps the folder
            // name that is not UTF-8 intact.
            std::filesystem::create_directories(path.left(path.lastIndexOf('/')).toStdString());
            WriteNativeFile(path, content);
        }
        // A folder for the case that passes one where a file is expected.
        QVERIFY(QDir(work_->path()).mkdir("Other/inner"));
        // Only the path is set; no file is made, so its existence later shows whether a combined
        // file was written.
        output_ = work_->path() + "/out.kvn";
    }

    void packsTheFilesInTheirOrderIntoTheChosenFile_data() {
        QTest::addColumn<Paths>("given");
        QTest::addColumn<QString>("suggested");  // under WORK; "" for none
        // Written as Unpacked gives them, "name=content", in packing order.
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("questions");  // each answered Yes
        // The files come from two folders, and the suggestion must follow the first: Holiday, not
        // Other.
        QTest::newRow("whole paths, a name that begins with -")
            << Paths{"WORK/Holiday/-notes.txt", "WORK/Other/c.txt"} << "Holiday/Holiday.kvn"
            << QStringList{"-notes.txt=notes", "c.txt=sea"} << 0;
        // The suggestion is expected without the dots: "./Holiday/b.txt" still leads to
        // Holiday/Holiday.kvn.
        QTest::newRow("relative paths through . and ..")
            << Paths{"./Holiday/b.txt", "Other/../Holiday/-notes.txt"} << "Holiday/Holiday.kvn"
            << QStringList{"b.txt=bee", "-notes.txt=notes"} << 0;
        // The lone byte e9 is é in Latin-1 but not valid UTF-8. The entry is expected under the
        // readable name, at the price of one question.
        QTest::newRow("a name that is not UTF-8")
            << Paths{"Other/c.txt", "Holiday/caf\xe9.txt"} << "Other/Other.kvn"
            << QStringList{"c.txt=sea", "café.txt=Latin-1"} << 1;
        // The dialog could not open in a folder whose name does not survive as text.
        QTest::newRow("a folder whose name is not UTF-8")
            << Paths{"d\xe9j\xe0/a.txt"} << "" << QStringList{"a.txt=a"} << 0;
    }
    void packsTheFilesInTheirOrderIntoTheChosenFile() {
        QFETCH(Paths, given);
        QFETCH(QString, suggested);
        QFETCH(QStringList, entries);
        QFETCH(int, questions);
        Run run;
        run.SaveAsAnswers << output_;
        run.SaveAs->DeleteAnswers << false;
        // Exactly as many Yes answers as the row expects questions; the size check below notices
        // when fewer are asked.
        run.Log.QuestionAnswers = QList<bool>(questions, true);

        QCOMPARE(run.From(*work_, given), 0);

        const QString expected = suggested.isEmpty() ? "" : work_->path() + "/" + suggested;
        // One element means that the dialog opened exactly once. An empty suggestion still counts
        // as an opening, so the row without one expects a list holding "".
        QCOMPARE(run.Suggestions, QStringList{expected});
        QCOMPARE(Unpacked(output_), entries);
        // QCOMPARE wants both sides of one type, and the vector's size is a std::size_t.
        QCOMPARE(run.Log.Questions.size(), std::size_t(questions));
        QCOMPARE(Texts(run.Log.Messages, work_->path()),
                 QStringList{QString("Combined %1 file%2 into WORK/out.kvn")
                                 .arg(entries.size())
                                 .arg(entries.size() == 1 ? "" : "s")});
        // The comparison above returns from the test unless there is exactly one message, so
        // front() has something to give.
        QCOMPARE(run.Log.Messages.front().Icon, MessageBox::Icon::None);
        QCOMPARE(run.Log.Messages.front().Title, QString("Combine Files"));
        // The originals are kept here, so all of Fixture must be unchanged, the files that were
        // not given included.
        for (const auto& [name, content] : Fixture)
            QCOMPARE(ReadNativeFile(QFile::encodeName(work_->path()) + "/" + name), content);
    }

    // Whatever stops it before it packs writes nothing and deletes nothing. What
    // the delete option changes is said once the dialog has shown the option.
    void whatComesBeforeTheCombineCanEndIt_data() {
        QTest::addColumn<Paths>("given");
        QTest::addColumn<QString>("saveAs");       // "" cancels
        QTest::addColumn<bool>("deleteAfter");     // as the check box is left
        QTest::addColumn<QList<bool>>("answers");  // to the question, in turn
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<QStringList>("asked");  // each question's heading and first line
        QTest::addColumn<QString>("message");    // the first one; "" for none
        const QString stop = "Cannot combine WORK/Other/inner: it is not an ordinary file.";
        // This row and the next are refused before Save As opens, hence 0 dialogs, even though an
        // answer for it is ready.
        QTest::newRow("a folder among the files")
            << Paths{"Holiday/b.txt", "Other/inner"} << "out.kvn" << true << QList<bool>{} << 1 << 0
            << QStringList{} << stop;
        QTest::newRow("a file that is not there")
            << Paths{"Holiday/gone.txt"} << "out.kvn" << true << QList<bool>{} << 1 << 0
            << QStringList{} << "Cannot open WORK/Holiday/gone.txt: No such file or directory.";
        // b.txt and B.TXT lie in one folder list only by chance of case: they differ as names
        // here, but not on a system that ignores case.
        const QString collide =
            "Some of the listed files would be extracted under one name:\nHoliday/b.txt and "
            "Other/B.TXT would be extracted under one name where letter case is ignored (USB "
            "sticks, Windows): only the last would come back there.";
        const Paths colliding{"Holiday/b.txt", "Other/B.TXT"};
        // No ends the run like a cancel: status 130 and no message at all.
        QTest::newRow("names that collide, kept, No")
            << colliding << "out.kvn" << false << QList<bool>{false} << 128 + SIGINT << 1
            << QStringList{collide} << "";
        // The only row that goes through, and so the only one after which the combined file must
        // exist.
        QTest::newRow("names that collide, kept, Yes")
            << colliding << "out.kvn" << false << QList<bool>{true} << 0 << 1
            << QStringList{collide} << "Combined 2 files into WORK/out.kvn";
        // With the originals kept, a collision is merely asked about. With them deleted one file's
        // content could not be had back, so the same pair is refused without a question.
        QTest::newRow("names that collide, deleted: refused")
            << colliding << "out.kvn" << true << QList<bool>{} << 1 << 1 << QStringList{}
            << "Cannot combine these files and delete them: different files would be extracted "
               "under one name, and only the last of each would come back: \"b.txt\" (2 "
               "entries).";
        const QString changes =
            "Some of the listed files would come back under another name:\n"
            "Strand in Nizza.png will come back as Strand in Nizza";
        const Paths changing{"Holiday/Strand in Nizza.png"};
        QTest::newRow("a name that changes, kept, No")
            << changing << "out.kvn" << false << QList<bool>{false} << 128 + SIGINT << 1
            << QStringList{changes} << "";
        // A changed name loses no content, so even with deletion it stays a question, but under a
        // heading that says the names cannot be restored.
        QTest::newRow("a name that changes, deleted, No")
            << changing << "out.kvn" << true << QList<bool>{false} << 128 + SIGINT << 1
            << QStringList{"Some of the listed files would come back under another name, and the "
                           "originals are deleted afterwards: these names cannot be restored:\n"
                           "Strand in Nizza.png will come back as Strand in Nizza"}
            << "";
        // The delete option is left checked here, so this also shows that cancelling deletes
        // nothing.
        QTest::newRow("Save As cancelled") << Paths{"Holiday/b.txt"} << "" << true << QList<bool>{}
                                           << 128 + SIGINT << 1 << QStringList{} << "";
    }
    void whatComesBeforeTheCombineCanEndIt() {
        QFETCH(Paths, given);
        QFETCH(QString, saveAs);
        QFETCH(bool, deleteAfter);
        QFETCH(QList<bool>, answers);
        QFETCH(int, status);
        QFETCH(int, dialogs);
        QFETCH(QStringList, asked);
        QFETCH(QString, message);
        Run run;
        // An empty answer stands for a cancelled dialog and must stay empty; with the folder put
        // in front it would be a path.
        run.SaveAsAnswers << (saveAs.isEmpty() ? "" : work_->path() + "/" + saveAs);
        run.SaveAs->DeleteAnswers << deleteAfter;
        run.Log.QuestionAnswers = answers;

        QCOMPARE(run.From(*work_, given), status);

        // Each opening of the dialog records one suggestion, so the list's size counts the
        // openings.
        QCOMPARE(run.Suggestions.size(), dialogs);
        QStringList heads;
        // section with 0 and 1 keeps the heading and the first line below it; whatever follows in
        // the question is not compared.
        for (const QString& question : Texts(run.Log.Questions, work_->path()))
            heads << question.section('\n', 0, 1);
        QCOMPARE(heads, asked);
        // Names lost with the originals are spoken of only when they would go.
        for (const ShownMessage& question : run.Log.Questions)
            QVERIFY2(question.Text.contains("deleted") == deleteAfter, qPrintable(question.Text));
        // value(0) gives an empty string when no message was shown, which matches the "" of such
        // rows.
        QCOMPARE(Texts(run.Log.Messages, work_->path()).value(0), message);
        QCOMPARE(QFile::exists(output_), status == 0);
        // This holds for the row that succeeds as well, because it keeps its originals.
        for (const auto& [name, content] : Fixture)
            QCOMPARE(ReadNativeFile(QFile::encodeName(work_->path()) + "/" + name), content);
    }

    // The option starts checked, as the window's does; as the user leaves it,
    // the files go once the combined file is whole, and the message says so.
    void theDeleteOptionIsTheWindows_data() {
        QTest::addColumn<QList<bool>>("left");  // how the check box is left; none: as offered
        QTest::addColumn<bool>("deleted");
        QTest::newRow("left checked") << QList<bool>{} << true;
        QTest::newRow("unchecked") << QList<bool>{false} << false;
    }
    void theDeleteOptionIsTheWindows() {
        QFETCH(QList<bool>, left);
        QFETCH(bool, deleted);
        Run run;
        run.SaveAsAnswers << output_;
        // With no answer in the list the box stays as it was offered, which is how the first row
        // tests the default.
        run.SaveAs->DeleteAnswers = left;

        QCOMPARE(run.From(*work_, {"Holiday/b.txt", "Other/c.txt"}), 0);

        // One offer, already checked, is expected in both rows: what the user does afterwards must
        // not alter it.
        QCOMPARE(run.SaveAs->DeleteOffers, QList<std::optional<bool>>{true});
        QCOMPARE(Unpacked(output_), (QStringList{"b.txt=bee", "c.txt=sea"}));
        QCOMPARE(Texts(run.Log.Messages, work_->path()),
                 QStringList{QString("Combined 2 files into WORK/out.kvn") +
                             (deleted ? " and deleted them" : "")});
        for (const char* name : {"Holiday/b.txt", "Other/c.txt"})
            QCOMPARE(QFile::exists(work_->path() + "/" + name), !deleted);
        QVERIFY(QFile::exists(work_->path() + "/Holiday/-notes.txt"));  // not listed
    }

    // Cancel once the combined file is whole keeps it, and the files not yet deleted.
    void cancelWhileItDeletesKeepsTheRest() {
        Run run;
        run.SaveAsAnswers << output_;
        // Holds the engine at the first report of the deleting stage, when the combined file is
        // complete and no original has gone yet.
        run.Engine->HoldAt = [](const modBinary::Progress& progress) { return progress.Deleting; };
        run.Engine->UntilStopRequested = true;
        // The cancel comes while the engine is held, and the engine waits for the stop request.
        // That makes "0 of 2" below certain instead of a matter of timing.
        run.Engine->WhileHeld = [&] { CancelInTheDialog(run); };

        QCOMPARE(run.From(*work_, {"Holiday/b.txt", "Other/c.txt"}), 128 + SIGINT);

        // Had the engine not been held, no cancel would have been sent and the case would prove
        // nothing about stopping.
        QVERIFY(run.Engine->WasHeld());
        QCOMPARE(Unpacked(output_), (QStringList{"b.txt=bee", "c.txt=sea"}));
        QCOMPARE(Texts(run.Log.Messages, work_->path()),
                 QStringList{"Deleting stopped: the combined file WORK/out.kvn is complete; 0 of 2 "
                             "files were deleted and the rest were kept."});
        for (const char* name : {"Holiday/b.txt", "Other/c.txt"})
            QVERIFY(QFile::exists(work_->path() + "/" + name));
    }

    void cancelWhileItPacksWritesNothing() {
        Run run;
        run.SaveAsAnswers << output_;
        // True for whatever is reported first, so the stop comes during packing, before the
        // deleting stage.
        run.Engine->HoldAt = [](const modBinary::Progress&) { return true; };
        run.Engine->UntilStopRequested = true;
        run.Engine->WhileHeld = [&] { CancelInTheDialog(run); };

        QCOMPARE(run.From(*work_, {"Holiday/b.txt", "Other/c.txt"}), 128 + SIGINT);

        QVERIFY(run.Engine->WasHeld());
        // A cancel in the dialog is answered with a message, unlike the stop signals below.
        QCOMPARE(Texts(run.Log.Messages, work_->path()), QStringList{StoppedCombineMessage()});
        QVERIFY(!QFile::exists(output_));
        for (const char* name : {"Holiday/b.txt", "Other/c.txt"})
            QVERIFY(QFile::exists(work_->path() + "/" + name));
    }

    // As korvanel-cli ends on one: no word, no file.
    void aStopSignalEndsItWithItsNumber_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void aStopSignalEndsItWithItsNumber() {
        QFETCH(int, signal);
        Run run;
        run.SaveAsAnswers << output_;
        run.Engine->HoldAt = [](const modBinary::Progress&) { return true; };
        run.Engine->UntilStopRequested = true;
        // The signal goes to this test program itself and would end it by default, so the case
        // also depends on CombineHere handling it while it runs.
        run.Engine->WhileHeld = [signal] { std::raise(signal); };

        // SIGTERM is 15 and gives 143; SIGHUP is 1 and gives 129.
        QCOMPARE(run.From(*work_, {"Holiday/b.txt"}), 128 + signal);

        QVERIFY(run.Engine->WasHeld());
        QVERIFY(run.Log.Messages.empty());
        QVERIFY(!QFile::exists(output_));
    }

    // QTemporaryDir removes by text, which loses a name that is not UTF-8.
    void cleanup() { std::filesystem::remove_all(QFile::encodeName(work_->path()).toStdString()); }

  private:
    // Replaced by init for each case. By then cleanup has removed the folder by its bytes, so the
    // old object finds nothing left to remove.
    std::unique_ptr<QTemporaryDir> work_;
    QString output_;
};

// Supplies a main with a QApplication, which the progress dialog needs. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(CombineHereTest)
#include "test_CombineHere.moc"
