// Add, Clear, Combine and Extract as a user drives them, with the dialogs answered.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "WindowTestCase.h"
#include "controls/FileListBox.h"
#include "modBinary.h"

namespace {

using Icon = MessageBox::Icon;

}  // namespace

// Two folders keep the two directions apart: sources_ is browsed and holds the files to combine,
// while program_ is the window's program folder, where Extract writes. A test can therefore check
// that a failed extract left program_ empty without the source files getting in the way.
class MainWindowCommandsTest : public WindowTestCase {
    Q_OBJECT
  private slots:
    void init() {
        sources_ = NewFolder();
        program_ = NewFolder();
        WriteFile(In(*sources_, "a.txt"), "alpha\n");
        // The length is given because the first byte is zero; without it the array would end there
        // and the file would be empty. Zero and 0xff make this the file that is not text.
        WriteFile(In(*sources_, "b.bin"), QByteArray("\x00\x01\x02\xff", 4));
        OpenWindow(*program_);
        // Has to follow the two writes, so that the file list already holds a.txt and b.bin when a
        // test adds them.
        harness_->Browse(sources_->path());
    }
    void cleanup() { CloseWindow(); }

    // An empty selection is reached in two ways, because Clear leaves its own state behind and
    // Combine has to recognise both.
    void combineWithNothingListedWarnsAndAsksNothing_data() {
        QTest::addColumn<bool>("addedThenCleared");
        QTest::newRow("empty from the start") << false;
        QTest::newRow("after Clear") << true;
    }
    void combineWithNothingListedWarnsAndAsksNothing() {
        QFETCH(bool, addedThenCleared);
        if (addedThenCleared) {
            harness_->Add("a.txt");
            harness_->Press("cmdClear");
            // After Clear both lists hold one empty string and are not empty vectors. A test of
            // their size alone would take this for one file to combine.
            QCOMPARE(harness_->Form->FilePaths(), std::vector<std::string>{""});
            QCOMPARE(harness_->Form->FileNames(), std::vector<std::string>{""});
        }
        harness_->Press("cmdCombine");
        // The warning comes before the Save As dialog, so the user is not asked for a name that
        // could not be used.
        QCOMPARE(harness_->SaveAsShown(), 0);
        QCOMPARE(harness_->Messages.size(), std::size_t{1});
        QCOMPARE(harness_->Messages[0].Text, QString("Please choose files to compile"));
        QCOMPARE(harness_->Messages[0].Title, QString("Warning"));
        QCOMPARE(harness_->Messages[0].Icon, Icon::Stop);
    }

    void extractWithNoFileSelectedComplains() {
        harness_->Press("cmdExtract");
        QCOMPARE(harness_->Messages.size(), std::size_t{1});
        QCOMPARE(harness_->Messages[0].Text,
                 QString("Please choose a binary file to extract files from"));
        QCOMPARE(harness_->Messages[0].Title, QString("Error"));
        QCOMPARE(harness_->Messages[0].Icon, Icon::Stop);
        // The refused command must also leave no file behind in the folder it would have written
        // to.
        QCOMPARE(FolderSnapshot(program_->path()), QStringList());
    }

    // The two lists run in parallel: entry i of FilePaths is the folder of entry i of FileNames.
    // The separator belongs to the name, as in "\a.txt", and the folder has none at its end. Files
    // keep the order in which they were added, and adding a.txt twice gives two entries, not one.
    void addAppendsTheNameTheBackslashNameAndTheFolder() {
        const std::string folder = sources_->path().toStdString();
        harness_->Add("b.bin");
        harness_->Add("a.txt");
        harness_->Add("a.txt");
        QCOMPARE(harness_->SelectionRows(), (QStringList{"b.bin", "a.txt", "a.txt"}));
        QCOMPARE(harness_->Form->FileNames(),
                 (std::vector<std::string>{"\\b.bin", "\\a.txt", "\\a.txt"}));
        QCOMPARE(harness_->Form->FilePaths(), (std::vector<std::string>{folder, folder, folder}));
    }

    void addWithNoFileSelectedAddsNothing() {
        // One file is added first, so that a list left alone can be told from a list that was
        // emptied.
        harness_->Add("a.txt");
        harness_->File1().clearSelection();
        harness_->Press("cmdAdd");
        QCOMPARE(harness_->SelectionRows(), QStringList{"a.txt"});
        QCOMPARE(harness_->Form->FileNames().size(), std::size_t{1});
        QCOMPARE(harness_->Form->FilePaths().size(), std::size_t{1});
    }

    void cancelledSaveAsChangesNoFile() {
        harness_->Add("a.txt");
        harness_->Add("b.bin");
        const QStringList before = FolderSnapshot(sources_->path());
        // An empty answer stands for the user cancelling the dialog.
        harness_->SaveAsAnswers.append(QString());
        harness_->Press("cmdCombine");
        // The window's dialog suggests nothing: it opens as the platform opens it.
        QCOMPARE(harness_->SaveAsSuggestions, QStringList{QString()});
        // Deleting the sources is on when the window opens, so a command that carried on after the
        // cancel would show here as missing files, not only as a new one.
        QCOMPARE(FolderSnapshot(sources_->path()), before);
        QVERIFY(harness_->Messages.empty());
        QCOMPARE(harness_->SelectionRows(), (QStringList{"a.txt", "b.bin"}));
    }

    void combineWritesWhatTheEngineWritesAndHonoursTheDeleteOption_data() {
        QTest::addColumn<bool>("optionChosen");
        QTest::addColumn<QStringList>("listedAfter");
        QTest::addColumn<QStringList>("selectionAfter");  // rows of deleted files leave
        // The option starts checked, so the sources are deleted after a combine and only the
        // result stays listed. Choosing the menu entry once unchecks it, and then the files and
        // their rows both stay.
        QTest::newRow("checked as at start") << false << QStringList{"out.kvl"} << QStringList{};
        QTest::newRow("unchecked by choosing it")
            << true << QStringList{"a.txt", "b.bin", "out.kvl"} << QStringList{"a.txt", "b.bin"};
    }
    void combineWritesWhatTheEngineWritesAndHonoursTheDeleteOption() {
        QFETCH(bool, optionChosen);
        QFETCH(QStringList, listedAfter);
        QFETCH(QStringList, selectionAfter);
        harness_->Add("a.txt");
        harness_->Add("b.bin");
        QTemporaryDir reference;
        // The engine is run directly on the window's own lists to get the bytes to expect. It must
        // run before the button is pressed, since the window may then delete the sources and drop
        // their rows. The final false keeps the sources, so the window can read them again.
        modBinary::CombineFiles(harness_->Form->FilePaths(),
                                In(reference, "expected").toStdString(),
                                harness_->Form->FileNames(), false);
        if (optionChosen) harness_->Choose("mnuDelFiles");
        harness_->SaveAsAnswers.append(In(*sources_, "out.kvl"));

        harness_->Press("cmdCombine");

        QVERIFY(harness_->Messages.empty());
        QCOMPARE(ReadFile(In(*sources_, "out.kvl")), ReadFile(In(reference, "expected")));
        QCOMPARE(harness_->ListedFiles(), listedAfter);
        // a.txt survives exactly when the option was unchecked, so the flag itself is the expected
        // value.
        QCOMPARE(QFile::exists(In(*sources_, "a.txt")), optionChosen);
        QCOMPARE(harness_->SelectionRows(), selectionAfter);
        // overrideCursor gives null once no cursor is left on the application's stack, so this
        // shows that a busy cursor set during the command was taken back.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // The Save As dialog has asked, and the user chose to replace the file.
    void combineOntoAFileTheUserAgreedToReplaceReplacesIt() {
        harness_->Add("a.txt");
        harness_->Add("b.bin");
        QTemporaryDir reference;
        modBinary::CombineFiles(harness_->Form->FilePaths(),
                                In(reference, "expected").toStdString(),
                                harness_->Form->FileNames(), false);
        harness_->Choose("mnuDelFiles");  // keep the sources
        // The old content differs from a combined file, so equality with the reference below shows
        // that it was replaced as a whole and not added to.
        WriteFile(In(*sources_, "old.kvl"), "an older combined file");
        harness_->SaveAsAnswers.append(In(*sources_, "old.kvl"));

        harness_->Press("cmdCombine");

        // One dialog and no message: the user agreed in the dialog and must not be asked a second
        // time.
        QCOMPARE(harness_->SaveAsShown(), 1);
        QVERIFY(harness_->Messages.empty());
        QCOMPARE(ReadFile(In(*sources_, "old.kvl")), ReadFile(In(reference, "expected")));
        QCOMPARE(harness_->ListedFiles(), (QStringList{"a.txt", "b.bin", "old.kvl"}));
    }

    // a.txt changes once it is read, so the combine leaves it in place.
    void rowsOfDeletedSourcesLeaveAndTheRowOfAKeptOneStays() {
        harness_->Add("a.txt");
        harness_->Add("b.bin");
        // Entries count from 0 in the order they were added, so a.txt is entry 0 and b.bin entry
        // 1. Holding at 1 places the change after a.txt was read and before the sources are
        // deleted.
        harness_->Engine->HoldAt = [](const modBinary::Progress& now) {
            return now.EntryIndex == 1;
        };
        // The new text is 8 bytes long and the old one, "alpha\n", was 6, so the size differs as
        // well as the content. Deleting the file now would lose text that the combined file does
        // not hold.
        harness_->Engine->WhileHeld = [&] { WriteFile(In(*sources_, "a.txt"), "changed\n"); };
        harness_->SaveAsAnswers.append(In(*sources_, "out.kvl"));

        harness_->Press("cmdCombine");

        // Without this check, a hold that did not take place would leave the later failures hard
        // to explain, because a.txt would simply have been deleted.
        QVERIFY(harness_->Engine->WasHeld());
        QCOMPARE(harness_->Messages.size(), std::size_t{1});
        QCOMPARE(harness_->Messages[0].Title, QString("Combine Files"));
        QVERIFY2(harness_->Messages[0].Text.contains(In(*sources_, "a.txt")),
                 qPrintable(harness_->Messages[0].Text));
        // Whether to delete is decided file by file: b.bin goes although a.txt is kept.
        QCOMPARE(harness_->ListedFiles(), (QStringList{"a.txt", "out.kvl"}));
        QCOMPARE(harness_->SelectionRows(), QStringList{"a.txt"});
        // The stored name and folder of b.bin must leave together with its row. Otherwise the next
        // Combine would look for a file that is no longer there.
        QCOMPARE(harness_->Form->FileNames(), std::vector<std::string>{"\\a.txt"});
        QCOMPARE(harness_->Form->FilePaths(),
                 std::vector<std::string>{sources_->path().toStdString()});
    }

    void extractRecreatesThePackedFilesInTheProgramFolder_data() {
        QTest::addColumn<bool>("programFolderBrowsed");
        QTest::newRow("program folder elsewhere") << false;
        QTest::newRow("program folder shown in the list") << true;
    }
    void extractRecreatesThePackedFilesInTheProgramFolder() {
        QFETCH(bool, programFolderBrowsed);
        // The folder that holds the packed file is also the one browsed. In the second case it is
        // the program folder itself, so the files appear in the folder on show.
        const QTemporaryDir& holder = programFolderBrowsed ? *program_ : *sources_;
        const std::string folder = sources_->path().toStdString();
        // The folders and names pair up by position, so the same folder is given once for each
        // file. The final false keeps the originals, which are compared with the extracted files
        // below.
        modBinary::CombineFiles({folder, folder}, In(holder, "pack.kvl").toStdString(),
                                {"\\a.txt", "\\b.bin"}, false);
        harness_->Browse(holder.path());
        QVERIFY(harness_->File1().selectName("pack.kvl"));

        harness_->Press("cmdExtract");

        QVERIFY(harness_->Messages.empty());
        QCOMPARE(ReadFile(In(*program_, "a.txt")), ReadFile(In(*sources_, "a.txt")));
        QCOMPARE(ReadFile(In(*program_, "b.bin")), ReadFile(In(*sources_, "b.bin")));
        // The same list is right in both cases, for different reasons: sources_ had a.txt and
        // b.bin from the start, while program_ gets them from the extract, so there the list must
        // have been refreshed. The selection has to survive that.
        QCOMPARE(harness_->ListedFiles(), (QStringList{"a.txt", "b.bin", "pack.kvl"}));
        QCOMPARE(harness_->File1().selectedName(), QString("pack.kvl"));
    }

    void invalidFileIsReportedWithoutAnIcon() {
        WriteFile(In(*sources_, "letter.txt"), "not a combined file at all");
        // Browsing again brings letter.txt into the list, as it was written after init had browsed
        // the folder.
        harness_->Browse(sources_->path());
        QVERIFY(harness_->File1().selectName("letter.txt"));
        harness_->Press("cmdExtract");
        QCOMPARE(harness_->Messages.size(), std::size_t{1});
        QCOMPARE(harness_->Messages[0].Text, QString("This is not a valid file format."));
        QCOMPARE(harness_->Messages[0].Title, QString("Invalid File"));
        // A file of the wrong format gets a message without an icon, unlike the other failures
        // here, which show the stop icon.
        QCOMPARE(harness_->Messages[0].Icon, Icon::None);
        QCOMPARE(FolderSnapshot(program_->path()), QStringList());
    }

    void combineFailureNamesTheCommandAndShowsTheListAsItIs() {
        harness_->Add("a.txt");
        harness_->Add("b.bin");
        // The file is removed after it was added, so the window still holds a row for it and finds
        // out only when it combines.
        QVERIFY(QFile::remove(In(*sources_, "a.txt")));
        // The words after the second colon are the system's text for a missing file, so the whole
        // message is compared, path and reason included.
        const QString expected =
            "Cannot open " + In(*sources_, "a.txt") + ": No such file or directory.";
        harness_->SaveAsAnswers.append(In(*sources_, "out"));

        harness_->Press("cmdCombine");

        QCOMPARE(harness_->Messages.size(), std::size_t{1});
        QCOMPARE(harness_->Messages[0].Text, expected);
        QCOMPARE(harness_->Messages[0].Title, QString("Combine Files"));
        QCOMPARE(harness_->Messages[0].Icon, Icon::Stop);
        QCOMPARE(harness_->ListedFiles(), QStringList{"b.bin"});  // a.txt is gone, b.bin kept
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void extractFailureNamesTheCommand() {
        const QString combined = In(*sources_, "pack.kvl");
        modBinary::CombineFiles({sources_->path().toStdString()}, combined.toStdString(),
                                {"\\a.txt"}, false);
        const QString missingFolder = In(*program_, "no such folder");
        // A second window is needed because the program folder is given when the window is made.
        // The one from init stays open but unused, so the messages must be read from this one.
        MainWindowHarness elsewhere(missingFolder);
        elsewhere.Browse(sources_->path());
        QVERIFY(elsewhere.File1().selectName("pack.kvl"));
        const QString expected =
            "Cannot open the folder " + missingFolder + ": No such file or directory.";

        elsewhere.Press("cmdExtract");

        QCOMPARE(elsewhere.Messages.size(), std::size_t{1});
        QCOMPARE(elsewhere.Messages[0].Text, expected);
        QCOMPARE(elsewhere.Messages[0].Title, QString("Extract Files"));
        QCOMPARE(elsewhere.Messages[0].Icon, Icon::Stop);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void extractFilesNamesWhereItsFilesGo() {
        auto* button = harness_->Form->findChild<QPushButton*>("cmdExtract");
        QVERIFY(button);
        // The tip names the program folder although sources_ is the folder being browsed, which
        // tells the user that extracted files do not land beside the combined file.
        QCOMPARE(button->toolTip(), "Extracts the selected combined file into " + program_->path());
    }

    // Permissions do not bind root: test_frmBinary_commands_as_user runs this as nobody.
    void extractIntoAFolderThatCannotBeWrittenSaysWhereElse() {
        if (::geteuid() == 0) QSKIP("run as an ordinary user by test_frmBinary_commands_as_user");
        const QString combined = In(*sources_, "pack.kvl");
        modBinary::CombineFiles({sources_->path().toStdString()}, combined.toStdString(),
                                {"\\a.txt"}, false);
        const QByteArray folder = QFile::encodeName(program_->path());
        // Mode 0555 allows listing and entering the folder but not creating files in it, which
        // gives the "Permission denied" expected below.
        QCOMPARE(::chmod(folder.constData(), 0555), 0);
        // Restores the mode on every way out, including the early return of a failed check.
        // Without write permission the temporary folder could not be emptied when it is removed.
        const auto writable = qScopeGuard([&] { ::chmod(folder.constData(), 0755); });
        harness_->Browse(sources_->path());
        QVERIFY(harness_->File1().selectName("pack.kvl"));

        harness_->Press("cmdExtract");

        QCOMPARE(harness_->Messages.size(), std::size_t{1});
        // The message has three parts: the cause, where else the files could be written, and the
        // count. The packed file holds one entry and it fails, hence "0 of 1".
        QCOMPARE(harness_->Messages[0].Text,
                 "Cannot create " + In(*program_, "a.txt") +
                     ": Permission denied.\nExtract Files writes into the program's folder; "
                     "korvanel-cli extract -C FOLDER writes anywhere.\n0 of 1 files were "
                     "extracted into " +
                     program_->path() + ".");
        QCOMPARE(harness_->Messages[0].Title, QString("Extract Files"));
        // The failed attempt must not leave a partly written or temporary file either.
        QCOMPARE(FolderSnapshot(program_->path()), QStringList());
    }

    // A temporary of a run that was stopped, in the folder the command works in; a
    // fresh one may be a run's at work, so it is named and kept.
    void leftoversOfAStoppedRunAreNamedWhateverTheOutcome_data() {
        QTest::addColumn<bool>("extract");
        QTest::addColumn<bool>("fails");
        QTest::newRow("combine") << false << false;
        QTest::newRow("extract") << true << false;
        QTest::newRow("extract that fails") << true << true;
    }
    void leftoversOfAStoppedRunAreNamedWhateverTheOutcome() {
        QFETCH(bool, extract);
        QFETCH(bool, fails);
        // Each command reports leftovers in the folder it writes to: Extract in the program
        // folder, Combine in the folder of the chosen output, which is sources_ here.
        const QTemporaryDir& folder = extract ? *program_ : *sources_;
        const QString leftover = In(folder, ".korvanel-0123456789abcdef.tmp");
        WriteFile(leftover, "half an entry");
        const QString named =
            leftover +
            " is a temporary file a stopped run of Korvanel left; when no Korvanel "
            "is running, delete it.";
        QString report;
        if (extract) {
            modBinary::CombineFiles({sources_->path().toStdString()},
                                    In(*sources_, "pack.kvl").toStdString(), {"\\a.txt"}, false);
            if (fails) {
                // A folder with the name of the packed file blocks its place, so the extract fails
                // after it has begun work in the program folder and has a leftover to name.
                QVERIFY(QDir().mkdir(In(*program_, "a.txt")));
                report = "Cannot extract a.txt: a folder stands at " + In(*program_, "a.txt") + ".";
            }
            harness_->Browse(sources_->path());
            QVERIFY(harness_->File1().selectName("pack.kvl"));
            harness_->Press("cmdExtract");
        } else {
            harness_->Add("a.txt");
            harness_->Add("b.bin");
            harness_->SaveAsAnswers.append(In(*sources_, "out.kvl"));
            harness_->Press("cmdCombine");
        }
        QCOMPARE(harness_->Messages.size(), std::size_t{1});
        // A failure comes first, then an empty line, then the notice about the leftover. When the
        // command succeeds the notice stands alone, and it has no icon because nothing went wrong.
        QCOMPARE(harness_->Messages[0].Text, report.isEmpty() ? named : report + "\n\n" + named);
        QCOMPARE(harness_->Messages[0].Title,
                 extract ? QString("Extract Files") : QString("Combine Files"));
        QCOMPARE(harness_->Messages[0].Icon, fails ? Icon::Stop : Icon::None);
        // Naming the file must not delete it, whether the command succeeded or failed.
        QVERIFY(QFile::exists(leftover));
        // Only the combine row writes out.kvl; in both extract rows it must be absent.
        QCOMPARE(QFile::exists(In(*sources_, "out.kvl")), !extract && !fails);

        // The next command, which fails before it looks for any, names none.
        WriteFile(In(*sources_, "junk.kvl"), "not a combined file");
        harness_->Browse(sources_->path());
        QVERIFY(harness_->File1().selectName("junk.kvl"));
        harness_->Press("cmdExtract");
        // Messages collects over the whole test, so the second command's message is at index 1.
        // The leftover is still on disk at this point; its absence from the text shows that the
        // names are not carried over from the command before.
        QCOMPARE(harness_->Messages.size(), std::size_t{2});
        QVERIFY2(!harness_->Messages[1].Text.contains(".korvanel-"),
                 qPrintable(harness_->Messages[1].Text));
    }

  private:
    // The folder that is browsed, holding a.txt and b.bin. init sets it afresh for each test and
    // data row.
    QTemporaryDir* sources_ = nullptr;
    // The folder given to the window as its program folder, empty when a test starts. Like
    // sources_, it is not deleted by this class.
    QTemporaryDir* program_ = nullptr;
};

QTEST_MAIN(MainWindowCommandsTest)
#include "test_frmBinary_commands.moc"
