// A long command as the user watches it: the window stays alive but takes no
// other command, a progress dialog appears once the delay is over, Cancel (or
// Esc) stops the engine, and closing the window stops it first. The engine is
// held at a chosen point until the test has acted there; nothing waits on a clock.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "WindowTestCase.h"
#include "command/ProgressDialog.h"
#include "controls/DirListBox.h"
#include "controls/FileListBox.h"
#include "modBinary.h"

namespace {

using Icon = MessageBox::Icon;

// Looks the dialog up afresh on each call, since it comes and goes with the command. A dialog that
// does not exist and one that is still hidden both give null, so callers need only one test for
// "the user sees nothing".
ProgressDialog* ShownDialog(const MainWindowHarness& harness) {
    auto* dialog = harness.Form->findChild<ProgressDialog*>();
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

// EntryIndex counts from 0, so 1 means that the first entry is done and the second is the current
// one: "1 of 2 done" in the dialog.
bool AtSecondEntry(const modBinary::Progress& now) { return now.EntryIndex == 1; }

// Bytes have been processed but the index has not moved on, so the command stands in the middle of
// the first entry.
bool InsideFirstEntry(const modBinary::Progress& now) {
    return now.EntryIndex == 0 && now.BytesDone > 0;
}

// What the dialog showed, copied while the engine was held, because the dialog is gone once the
// command is over. The defaults are values the test rejects, so a hold that never happened cannot
// pass.
struct DialogSeen {
    bool BeforeTheDelay = true;
    QString Title, Status, Bar, Cancel;
    bool ModalForTheWindow = false;
};

}  // namespace

class ProgressTest : public WindowTestCase {
    Q_OBJECT
  private slots:
    // a.txt has 6 bytes and b.bin 4, which is where the percentages come from. The length of b.bin
    // is passed explicitly, since its first byte is zero and would end a C string. The window is
    // really shown because tests look at its visibility, click in it and close it.
    void init() {
        sources_ = NewFolder();
        program_ = NewFolder();
        WriteFile(In(*sources_, "a.txt"), "alpha\n");
        WriteFile(In(*sources_, "b.bin"), QByteArray("\x00\x01\x02\xff", 4));
        OpenWindow(*program_);
        harness_->Form->show();
    }
    void cleanup() { CloseWindow(); }

    void dialogAppearsOnceTheDelayIsOverAndShowsWhereTheCommandIs_data() {
        QTest::addColumn<bool>("extract");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("status");
        QTest::newRow("combine") << false << "Combine Files"
                                 << "Combining b.bin (1 of 2 done)";
        QTest::newRow("extract") << true << "Extract Files"
                                 << "Extracting b.bin (1 of 2 done)";
    }
    // The engine is held at the second entry, and the dialog is looked for both before and after
    // the delay elapses. Both commands are expected to report in the same way, apart from title
    // and verb.
    void dialogAppearsOnceTheDelayIsOverAndShowsWhereTheCommandIs() {
        QFETCH(bool, extract);
        QFETCH(QString, title);
        QFETCH(QString, status);
        DialogSeen seen;
        harness_->Engine->HoldAt = AtSecondEntry;
        harness_->Engine->WhileHeld = [&] {
            // Has to come before Elapse: this is the proof that a short command does not flash a
            // dialog.
            seen.BeforeTheDelay = ShownDialog(*harness_) != nullptr;
            harness_->Delay->Elapse();
            const ProgressDialog* dialog = ShownDialog(*harness_);
            // Leaves the texts empty, so the comparisons after the command fail instead of a null
            // pointer being used here.
            if (!dialog) return;
            seen.Title = dialog->windowTitle();
            seen.Status = dialog->findChild<QLabel*>("lblStatus")->text();
            seen.Bar = dialog->findChild<QProgressBar*>("barBytes")->text();
            seen.Cancel = dialog->findChild<QPushButton*>("cmdCancel")->text();
            seen.ModalForTheWindow = dialog->windowModality() == Qt::WindowModal &&
                                     dialog->parentWidget() == harness_->Form.get();
        };

        if (extract) {
            Extract(PackOfAB());
        } else {
            Combine(In(*sources_, "out.kvl"));
        }

        // Without this check a command that never reached the chosen point would leave the
        // callback unrun, and the results below would mean little.
        QVERIFY(harness_->Engine->WasHeld());
        QVERIFY(!seen.BeforeTheDelay);
        QCOMPARE(seen.Title, title);
        QCOMPARE(seen.Status, status);
        QCOMPARE(seen.Bar, QString("60%"));  // "alpha\n" is 6 of the 10 bytes
        QCOMPARE(seen.Cancel, QString("Cancel"));
        QVERIFY(seen.ModalForTheWindow);
        QVERIFY(!ShownDialog(*harness_));
        QVERIFY(harness_->Messages.empty());
        // An extract writes into the program folder, while the combine was told to write beside
        // its sources.
        const QString done = extract ? In(*program_, "b.bin") : In(*sources_, "out.kvl");
        QVERIFY(QFile::exists(done));
    }

    void windowTakesNoOtherCommandWhileOneRuns_data() {
        QTest::addColumn<bool>("dialogShown");
        QTest::newRow("before the delay is over") << false;
        QTest::newRow("with the dialog up") << true;
    }
    void windowTakesNoOtherCommandWhileOneRuns() {
        QFETCH(bool, dialogShown);
        int rowsWhileHeld = -1;
        bool menuOpened = true;
        harness_->Engine->HoldAt = AtSecondEntry;
        harness_->Engine->WhileHeld = [&] {
            if (dialogShown) harness_->Delay->Elapse();
            QVERIFY(harness_->File1().selectName("b.bin"));
            for (const char* button : {"cmdAdd", "cmdCombine", "cmdClear", "cmdAdd"})
                QTest::mouseClick(harness_->Form->findChild<QPushButton*>(button), Qt::LeftButton);
            QMenuBar* menu = harness_->Form->menuBar();
            QTest::mouseClick(menu, Qt::LeftButton, {},
                              menu->actionGeometry(menu->actions().first()).center());
            menuOpened = QApplication::activePopupWidget() != nullptr;
            rowsWhileHeld = harness_->List1().count();
        };

        harness_->Choose("mnuDelFiles");  // keep the sources, and so their rows
        Combine(In(*sources_, "out.kvl"));

        QCOMPARE(rowsWhileHeld, 2);
        QVERIFY(!menuOpened);
        QCOMPARE(harness_->SaveAsShown(), 1);
        QCOMPARE(harness_->SelectionRows(), (QStringList{"a.txt", "b.bin"}));
        QVERIFY(QFile::exists(In(*sources_, "out.kvl")));
    }

    void cancelledCombineLeavesEveryFileAsItWasAndSaysSo_data() {
        QTest::addColumn<bool>("byEsc");
        QTest::addColumn<bool>("replacing");
        QTest::newRow("Cancel, new file") << false << false;
        QTest::newRow("Esc, replacing a file") << true << true;
    }
    void cancelledCombineLeavesEveryFileAsItWasAndSaysSo() {
        QFETCH(bool, byEsc);
        QFETCH(bool, replacing);
        const QString output = In(*sources_, "out.kvl");
        if (replacing) WriteFile(output, "an older combined file");
        const QStringList before = FolderSnapshot(sources_->path());
        harness_->Engine->HoldAt = AtSecondEntry;
        harness_->Engine->WhileHeld = [&] { CancelInTheDialog(byEsc); };

        Combine(output);  // the delete option is on, as at start

        QVERIFY(harness_->Engine->WasHeld());
        QCOMPARE(harness_->Messages.size(), std::size_t{1});
        QCOMPARE(harness_->Messages[0].Text,
                 QString("Combining stopped: no combined file was written, and every file was "
                         "left as it was."));
        QCOMPARE(harness_->Messages[0].Title, QString("Combine Files"));
        QCOMPARE(harness_->Messages[0].Icon, MessageBox::Icon::None);
        QCOMPARE(FolderSnapshot(sources_->path()), before);
        QCOMPARE(harness_->SelectionRows(), (QStringList{"a.txt", "b.bin"}));
        QVERIFY(!ShownDialog(*harness_));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void cancelledExtractSaysHowManyFilesItExtracted_data() {
        QTest::addColumn<bool>("byEsc");
        QTest::addColumn<bool>("insideALargeEntry");
        QTest::addColumn<QStringList>("extracted");
        QTest::newRow("Cancel between entries") << false << false << QStringList{"a.txt"};
        // The small entry is written beside the large one, so it may be done or not.
        QTest::newRow("Esc inside a large entry") << true << true << QStringList{};
    }
    // Unlike a cancelled combine, a cancelled extract keeps the files it has finished, so it has
    // to say how many there are. The pack lies in the program folder, which is also the folder
    // browsed, so the file list shows the result.
    void cancelledExtractSaysHowManyFilesItExtracted() {
        QFETCH(bool, byEsc);
        QFETCH(bool, insideALargeEntry);
        QFETCH(QStringList, extracted);
        const std::string folder = sources_->path().toStdString();
        const QString pack = In(*program_, "pack.kvl");
        if (insideALargeEntry) {
            // 5 << 20 is 5,242,880 bytes, large enough for progress to be reported within the
            // entry. It is packed first, so InsideFirstEntry refers to it.
            WriteFile(In(*sources_, "large.bin"), QByteArray(5 << 20, 'x'));
            modBinary::CombineFiles({folder, folder}, pack.toStdString(),
                                    {"\\large.bin", "\\a.txt"}, false);
        } else {
            modBinary::CombineFiles({folder, folder}, pack.toStdString(), {"\\a.txt", "\\b.bin"},
                                    false);
        }
        harness_->Engine->HoldAt = insideALargeEntry ? InsideFirstEntry : AtSecondEntry;
        harness_->Engine->WhileHeld = [&] { CancelInTheDialog(byEsc); };

        Extract(pack);

        QVERIFY(harness_->Engine->WasHeld());
        // The expected result follows what is on disk: if a.txt was finished before the cancel
        // took effect, the message must count it, otherwise it must say 0. Count and files have to
        // agree either way.
        if (insideALargeEntry && QFile::exists(In(*program_, "a.txt"))) extracted = {"a.txt"};
        const QString count = extracted.isEmpty() ? "0 of 2 files were" : "1 of 2 files was";
        QCOMPARE(harness_->Messages.size(), std::size_t{1});
        QCOMPARE(harness_->Messages[0].Text,
                 "Extracting stopped: " + count + " extracted into " + program_->path() + ".");
        QCOMPARE(harness_->Messages[0].Title, QString("Extract Files"));
        // The user asked for the stop, so the message carries no icon; a failure is shown with
        // Stop.
        QCOMPARE(harness_->Messages[0].Icon, Icon::None);
        // No half file under any name, and the file list shows what is there now.
        QCOMPARE(harness_->ListedFiles(), extracted + QStringList{"pack.kvl"});
        // Hidden files are included so that a partly written file under a hidden name would be
        // noticed as well.
        QCOMPARE(QDir(program_->path()).entryList(QDir::Files | QDir::Hidden),
                 extracted + QStringList{"pack.kvl"});
        if (!extracted.isEmpty()) QCOMPARE(ReadFile(In(*program_, "a.txt")), "alpha\n");
    }

    // A folder put at an entry's name while it is written fails it, after those before it.
    void failedExtractSaysHowManyFilesItExtractedAndKept_data() {
        // failing is an index from 0, while the files are named from 1: index 2 is e3.dat, and
        // e1.dat and e2.dat are kept. With nothing extracted the sentence ends without "and kept".
        QTest::addColumn<int>("failing");
        QTest::addColumn<QString>("kept");
        QTest::newRow("the first entry") << 0 << "0 of 5 files were extracted into %1.";
        QTest::newRow("a middle entry") << 2 << "2 of 5 files were extracted into %1 and kept.";
        QTest::newRow("the last entry") << 4 << "4 of 5 files were extracted into %1 and kept.";
    }
    // The obstacle is created only when the engine has reached the entry. Had the folder been
    // there from the start, the failure might have been found before anything was written, and
    // there would be no partial result to report.
    void failedExtractSaysHowManyFilesItExtractedAndKept() {
        QFETCH(int, failing);
        QFETCH(QString, kept);
        QStringList names;
        std::vector<std::string> folders, fileNames;
        for (int entry = 1; entry <= 5; ++entry) {
            names.append(QString("e%1.dat").arg(entry));
            WriteFile(In(*sources_, names.back()), names.back().toLatin1());
            folders.push_back(sources_->path().toStdString());
            fileNames.push_back("\\" + names.back().toStdString());
        }
        // Kept out of the program folder, so that folder holds nothing but what was extracted and
        // the folder in the way.
        const QString pack = In(*sources_, "pack.kvl");
        modBinary::CombineFiles(folders, pack.toStdString(), fileNames, false);
        const QString inTheWay = In(*program_, names[failing]);
        harness_->Engine->HoldAt = [&](const modBinary::Progress& now) {
            return now.EntryIndex == static_cast<std::size_t>(failing);
        };
        harness_->Engine->WhileHeld = [&] { QVERIFY(QDir().mkdir(inTheWay)); };

        Extract(pack);

        QVERIFY(harness_->Engine->WasHeld());
        QCOMPARE(harness_->Messages.size(), std::size_t{1});
        QCOMPARE(harness_->Messages[0].Text, "Cannot extract " + names[failing] +
                                                 ": a folder stands at " + inTheWay + ".\n" +
                                                 kept.arg(program_->path()));
        QCOMPARE(harness_->Messages[0].Title, QString("Extract Files"));
        QCOMPARE(harness_->Messages[0].Icon, Icon::Stop);
        for (int entry = 0; entry < failing; ++entry)
            QCOMPARE(ReadFile(In(*program_, names[entry])), names[entry].toLatin1());
        // QDir::Files leaves out the folder in the way. With failing at 0 the expected list is
        // empty, with 4 it is the first four names.
        QCOMPARE(QDir(program_->path()).entryList(QDir::Files), names.mid(0, failing));
    }

    void cancelWhileDeletingKeepsTheRestAndSaysSo_data() {
        QTest::addColumn<int>("heldBefore");  // the file to delete next, from 0
        QTest::addColumn<QString>("deletedCount");
        QTest::newRow("before the first") << 0 << "0 of 8 files were";
        QTest::newRow("before the second") << 1 << "1 of 8 files was";
        QTest::newRow("before the last") << 7 << "7 of 8 files were";
    }
    // Deleting starts after the combined file is complete, so a cancel at this stage cannot undo
    // the combine. It keeps the sources not yet deleted, and the message has to tell both halves
    // of that.
    void cancelWhileDeletingKeepsTheRestAndSaysSo() {
        QFETCH(int, heldBefore);
        QFETCH(QString, deletedCount);
        QStringList names;
        for (int file = 1; file <= 8; ++file) {
            names.append(QString("report%1.txt").arg(file));
            WriteFile(In(*sources_, names.back()), names.back().toLatin1());
        }
        QString status, bar;
        // The Deleting flag is needed because EntryIndex takes the same values while the files are
        // being combined; without it the hold would come in the wrong phase.
        harness_->Engine->HoldAt = [&](const modBinary::Progress& now) {
            return now.Deleting && now.EntryIndex == static_cast<std::size_t>(heldBefore);
        };
        harness_->Engine->WhileHeld = [&] {
            harness_->Delay->Elapse();
            const ProgressDialog* dialog = ShownDialog(*harness_);
            QVERIFY(dialog);
            status = dialog->findChild<QLabel*>("lblStatus")->text();
            bar = dialog->findChild<QProgressBar*>("barBytes")->text();
            CancelInTheDialog(false);
        };
        const QString output = In(*program_, "out.kvl");
        harness_->Browse(sources_->path());
        for (const QString& name : names) harness_->Add(name);
        harness_->SaveAsAnswers.append(output);

        harness_->Press("cmdCombine");  // the delete option is on, as at start

        QVERIFY(harness_->Engine->WasHeld());
        QCOMPARE(
            status,
            QString("Deleting report%1.txt (%2 of 8)").arg(heldBefore + 1).arg(heldBefore + 1));
        // Whole-number division, so the bar rounds down: 1 of 8 gives 12%, 7 of 8 gives 87%. It
        // counts the files already deleted, while the status text names the next one: "Deleting
        // report2.txt (2 of 8)" stands beside 12%.
        QCOMPARE(bar, QString("%1%").arg(heldBefore * 100 / 8));
        QCOMPARE(harness_->Messages.size(), std::size_t{1});
        QCOMPARE(harness_->Messages[0].Text, "Deleting stopped: the combined file " + output +
                                                 " is complete; " + deletedCount +
                                                 " deleted and the rest were kept.");
        QCOMPARE(harness_->Messages[0].Title, QString("Combine Files"));
        QCOMPARE(harness_->Messages[0].Icon, Icon::None);
        // The files from heldBefore on are kept: at 7 that is report8.txt alone, at 0 all eight.
        // The selection must match the disk, so the rows of deleted files are gone.
        const QStringList kept = names.mid(heldBefore);
        for (const QString& name : names)
            QCOMPARE(QFile::exists(In(*sources_, name)), kept.contains(name));
        QCOMPARE(harness_->SelectionRows(), kept);
        QTemporaryDir extracted;
        // Extracting the output proves the message's claim that it is complete: all eight names
        // come back, including those whose sources no longer exist.
        modBinary::ExtractFiles(output.toStdString(), extracted.path().toStdString());
        QCOMPARE(QDir(extracted.path()).entryList(QDir::Files), names);
        QVERIFY(!ShownDialog(*harness_));
    }

    void commandWhoseThreadCannotStartSaysSoAndTheWindowGoesOn_data() {
        QTest::addColumn<bool>("extract");
        QTest::addColumn<QString>("title");
        QTest::newRow("combine") << false << "Combine Files";
        QTest::newRow("extract") << true << "Extract Files";
    }
    // A refused thread must leave the window as it was before the command: files untouched, cursor
    // restored, selection intact. That is why the second attempt needs no new setup.
    void commandWhoseThreadCannotStartSaysSoAndTheWindowGoesOn() {
        QFETCH(bool, extract);
        QFETCH(QString, title);
        // Made before the snapshot, because the pack lies in sources_ and would otherwise look
        // like a change caused by the command.
        const QString pack = extract ? PackOfAB() : QString();
        const QString output = In(*sources_, "out.kvl");
        const QStringList before = FolderSnapshot(sources_->path());
        // Only the first request for a thread is refused, so the second attempt below gets one.
        harness_->Threads->Refusals = 1;

        if (extract) {
            Extract(pack);
        } else {
            Combine(output);
        }

        QCOMPARE(harness_->Messages.size(), std::size_t{1});
        QCOMPARE(harness_->Messages[0].Text,
                 QString("The command could not be started: the system would not give this "
                         "program another thread. Close some programs and try again."));
        QCOMPARE(harness_->Messages[0].Title, title);
        QCOMPARE(harness_->Messages[0].Icon, Icon::Stop);
        QCOMPARE(FolderSnapshot(sources_->path()), before);
        QCOMPARE(FolderSnapshot(program_->path()), QStringList{});
        QVERIFY(!QGuiApplication::overrideCursor());
        // The same command again, now that the system gives the thread.
        if (extract) {
            harness_->Press("cmdExtract");
            QVERIFY(QFile::exists(In(*program_, "b.bin")));
        } else {
            // The combine asks for a name again on the second attempt, so another answer is
            // queued.
            harness_->SaveAsAnswers.append(output);
            harness_->Press("cmdCombine");
            QVERIFY(QFile::exists(output));
        }
        QCOMPARE(harness_->Messages.size(), std::size_t{1});
    }

    void closingTheWindowStopsTheCommandThenCloses_data() {
        QTest::addColumn<bool>("extract");
        QTest::addColumn<bool>("leftover");  // a stopped run's, which is not said either
        QTest::newRow("combine") << false << false;
        QTest::newRow("extract") << true << false;
        QTest::newRow("extract beside a stopped run's file") << true << true;
    }
    void closingTheWindowStopsTheCommandThenCloses() {
        QFETCH(bool, extract);
        QFETCH(bool, leftover);
        const QString leftoverName = ".korvanel-0123456789abcdef.tmp";
        if (leftover) WriteFile(In(*program_, leftoverName), "");
        bool closedWhileRunning = true;
        harness_->Engine->HoldAt = AtSecondEntry;
        harness_->Engine->WhileHeld = [&] {
            closedWhileRunning = harness_->Form->close() || !harness_->Form->isVisible();
        };
        const QString output = In(*sources_, "out.kvl");
        const QStringList before = FolderSnapshot(sources_->path());

        if (extract) {
            Extract(PackOfAB());
        } else {
            Combine(output);
        }

        QVERIFY(!closedWhileRunning);
        QVERIFY(!harness_->Form->isVisible());
        QVERIFY(harness_->Messages.empty());
        if (extract) {
            QStringList expected{"a.txt=" + QString::fromLatin1(QByteArray("alpha\n").toHex())};
            if (leftover) expected.prepend(leftoverName + "=");
            QCOMPARE(FolderSnapshot(program_->path()), expected);
        } else {
            QCOMPARE(FolderSnapshot(sources_->path()), before);
        }
    }

    // Once the combined file is complete, the close stops the deleting before the
    // next source, as Cancel does, but says nothing: the user is leaving.
    void closingTheWindowWhileSourcesAreDeletedStopsBeforeTheNextThenCloses() {
        bool closedWhileRunning = true;
        harness_->Engine->HoldAt = [](const modBinary::Progress& now) {
            return now.Deleting && now.EntryIndex == 1;
        };
        harness_->Engine->WhileHeld = [&] {
            closedWhileRunning = harness_->Form->close() || !harness_->Form->isVisible();
        };
        const QString output = In(*sources_, "out.kvl");

        Combine(output);  // the delete option is on, as at start

        QVERIFY(harness_->Engine->WasHeld());
        QVERIFY(!closedWhileRunning);
        QVERIFY(!harness_->Form->isVisible());
        QVERIFY(harness_->Messages.empty());
        QVERIFY(!QFile::exists(In(*sources_, "a.txt")));
        QVERIFY(QFile::exists(In(*sources_, "b.bin")));
        QCOMPARE(modBinary::ListFiles(output.toStdString()).Entries.size(), std::size_t{2});
    }

    void dialogAppearsOnItsOwnWhenTheCommandTakesAWhile() {
        // Replaces the window from init by one with the real delay, the only test here that does
        // so. Its Delay is null, so nothing can be elapsed by hand.
        harness_ = std::make_unique<MainWindowHarness>(program_->path(), DialogDelay::Real);
        harness_->Form->show();
        bool appeared = false;
        harness_->Engine->HoldAt = AtSecondEntry;
        harness_->Engine->WhileHeld = [&] {
            // The limit only bounds a failure; the wait ends as soon as the dialog is visible. On
            // a timeout the callback is left early, and appeared stays false.
            QTRY_VERIFY_WITH_TIMEOUT(ShownDialog(*harness_), WaitLimitMs);
            appeared = true;
            CancelInTheDialog(false);
        };
        const QStringList before = FolderSnapshot(sources_->path());

        Combine(In(*sources_, "out.kvl"));

        QVERIFY(appeared);
        QCOMPARE(FolderSnapshot(sources_->path()), before);
    }

    // Keys that would add, take off or browse do nothing either while a command runs.
    void windowTakesNoKeyWhileACommandRuns() {
        QStringList rowsWhileHeld;
        QString folderBefore;
        QString folderWhileHeld;
        harness_->Engine->HoldAt = AtSecondEntry;
        harness_->Engine->WhileHeld = [&] {
            folderBefore = harness_->Dir1().path();
            // A selected file and a current row give Return and Delete something to act on, so
            // that having no effect means something.
            QVERIFY(harness_->File1().selectName("b.bin"));
            harness_->List1().setCurrentRow(0);
            QTest::keyClick(&harness_->File1(), Qt::Key_Return);
            QTest::keyClick(&harness_->List1(), Qt::Key_Delete);
            QTest::keyClick(&harness_->Dir1(), Qt::Key_Backspace);
            rowsWhileHeld = harness_->SelectionRows();
            folderWhileHeld = harness_->Dir1().path();
        };

        harness_->Choose("mnuDelFiles");  // keep the sources, and so their rows
        Combine(In(*sources_, "out.kvl"));

        // The names are compared and not just the number: if both keys worked, b.bin would be
        // added and a.txt removed, which again makes 2 rows.
        QCOMPARE(rowsWhileHeld, (QStringList{"a.txt", "b.bin"}));
        QCOMPARE(folderWhileHeld, folderBefore);
        QCOMPARE(harness_->SelectionRows(), (QStringList{"a.txt", "b.bin"}));
        QVERIFY(QFile::exists(In(*sources_, "out.kvl")));
    }

  private:
    // The Save As answer is queued before the press because the dialog comes up during it. The
    // sources are deleted unless the caller has turned the option off first.
    void Combine(const QString& output) {
        harness_->Browse(sources_->path());
        harness_->Add("a.txt");
        harness_->Add("b.bin");
        harness_->SaveAsAnswers.append(output);
        harness_->Press("cmdCombine");
    }

    // Takes a full path, since the pack may lie in either folder and the window must browse there
    // before it can be selected.
    void Extract(const QString& pack) {
        harness_->Browse(QFileInfo(pack).path());
        QVERIFY(harness_->File1().selectName(QFileInfo(pack).fileName()));
        harness_->Press("cmdExtract");
    }

    // Puts a.txt first, so a hold at the second entry falls on b.bin. It uses modBinary directly,
    // and the pack stays in sources_ until the test's folders are removed.
    QString PackOfAB() {
        const std::string folder = sources_->path().toStdString();
        const QString pack = In(*sources_, "pack.kvl");
        modBinary::CombineFiles({folder, folder}, pack.toStdString(), {"\\a.txt", "\\b.bin"},
                                false);
        return pack;
    }

    // To be called from WhileHeld, since the dialog exists only while a command runs. The delay is
    // elapsed first to bring the dialog up; with the real delay there is no such object, and the
    // caller must have waited for the dialog itself.
    void CancelInTheDialog(bool byEsc) {
        if (harness_->Delay) harness_->Delay->Elapse();
        ProgressDialog* dialog = ShownDialog(*harness_);
        QVERIFY(dialog);
        if (byEsc) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else {
            QTest::mouseClick(dialog->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
        }
    }

    // The folder of a.txt and b.bin, and the program folder into which the window extracts. init
    // sets both for each row.
    QTemporaryDir* sources_ = nullptr;
    QTemporaryDir* program_ = nullptr;
};

QTEST_MAIN(ProgressTest)
#include "test_frmBinary_progress.moc"
