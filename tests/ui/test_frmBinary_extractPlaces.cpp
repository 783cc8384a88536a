// Where a combined file's files go from the file list's menu: beside it
// (Extract Here), into a folder the user chooses (Extract To…) or, for the
// entries chosen in its contents, there too (Show Contents…). Each asks before
// replacing a file there, runs as Extract Files runs, and leaves the note with
// Open Folder for where the files went; Extract Files itself asks nothing.
#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include "AnswerWhenShown.h"
#include "WindowTestCase.h"
#include "controls/FileListBox.h"
#include "frmContents.h"
#include "modBinary.h"

namespace {

using Answer = MessageBox::ReplaceAnswer;

// The folders the desktop was asked to open.
class FileManager : public QObject {
    Q_OBJECT
  public:
    // Registers for the whole process: from here on QDesktopServices::openUrl hands file URLs to
    // Open instead of starting a real file manager. The slot is found by its name in the
    // meta-object, so renaming Open means changing this string too.
    FileManager() { QDesktopServices::setUrlHandler("file", this, "Open"); }
    // The registration must go before the object does, or a later openUrl would call into a
    // destroyed receiver.
    ~FileManager() override { QDesktopServices::unsetUrlHandler("file"); }
    // One entry for each request, in order, with repeats kept, so a test can tell two openings of
    // one folder from one.
    QList<QUrl> Opened;

  public slots:
    void Open(const QUrl& url) { Opened.append(url); }
};

}  // namespace

// Drives the commands of the file list's menu on a real combined file and checks the disk, the
// questions asked and the note. Each test starts from three fresh folders: files_ holds the
// combined file pack.kvn beside a notes.txt that clashes with an entry in it, elsewhere_ is empty
// and serves as the folder the user picks, and program_ is the folder the window is opened on,
// where Extract Files writes. Answers to dialogs are queued in the harness before a command is
// chosen, and what the command asked is read back from the harness afterwards.
class ExtractPlacesTest : public WindowTestCase {
    Q_OBJECT
  private slots:
    // Builds the folders and the combined file first, then the window, then browses to files_, so
    // that the file list shows letter.txt, notes.txt and pack.kvn.
    void init() {
        files_ = NewFolder();
        elsewhere_ = NewFolder();
        program_ = NewFolder();
        // The packed notes.txt says "old draft", so the text found on disk later tells whether the
        // file was replaced.
        WriteFile(In(*files_, "notes.txt"), "my newer notes");
        WriteFile(In(*files_, "letter.txt"), "not a combined file at all");
        // Goes away when init returns. After that the packed texts exist only inside pack.kvn, and
        // whatever a test finds must have been extracted from it.
        const QTemporaryDir sources;
        WriteFile(In(sources, "notes.txt"), "old draft");
        WriteFile(In(sources, "todo.txt"), "todo");
        const std::string folder = QFile::encodeName(sources.path()).toStdString();
        // The two lists run in parallel: entry i of the folders belongs to entry i of the names,
        // hence the same folder twice. Names carry a leading backslash, as the window's own
        // FileNames() do.
        modBinary::CombineFiles({folder, folder}, In(*files_, "pack.kvn").toStdString(),
                                {"\\notes.txt", "\\todo.txt"}, false);
        OpenWindow(*program_);
        harness_->Form->show();
        // Focus and Alt letters work only in the active window, so the tests must not begin before
        // it is.
        QVERIFY(QTest::qWaitForWindowActive(harness_->Form.get(), WaitLimitMs));
        harness_->Browse(files_->path());
    }
    void cleanup() {
        // Menu() looks the menu up in the form, so this has to come before CloseWindow.
        Menu().hide();
        CloseWindow();
    }

    // Two files by two ways of asking, so that neither the mouse nor the menu key can open the
    // menu on a file that is not a combined one.
    void theMenuOpensOnACombinedFileOnly_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("byKeyboard");
        QTest::addColumn<bool>("opens");
        QTest::newRow("a combined file, by the mouse") << "pack.kvn" << false << true;
        QTest::newRow("a combined file, by the menu key") << "pack.kvn" << true << true;
        QTest::newRow("another file, by the mouse") << "letter.txt" << false << false;
        QTest::newRow("another file, by the menu key") << "letter.txt" << true << false;
    }
    void theMenuOpensOnACombinedFileOnly() {
        QFETCH(QString, file);
        QFETCH(bool, byKeyboard);
        QFETCH(bool, opens);
        FileListBox& list = harness_->File1();
        const QModelIndex row = RowShowing(list, file);
        if (byKeyboard) {
            list.setFocus();
            list.setCurrentIndex(row);
            // A keyboard request goes to the list itself and is about the current row. The
            // position is the same for both files, so a handler that went by position could not
            // pass both rows.
            QContextMenuEvent pressed(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                      list.mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(&list, &pressed);
        } else {
            QVERIFY(harness_->File1().selectName("notes.txt"));  // the click selects its own row
            // Item views work in viewport coordinates: visualRect gives them, and the event is
            // sent to the viewport, where a real right click arrives.
            const QPoint at = list.visualRect(row).center();
            QContextMenuEvent clicked(QContextMenuEvent::Mouse, at,
                                      list.viewport()->mapToGlobal(at));
            QApplication::sendEvent(list.viewport(), &clicked);
        }

        // sendEvent has returned by now, so the menu must open without waiting there for a choice;
        // one that waited would block this test.
        QCOMPARE(Menu().isVisible(), opens);
        QCOMPARE(list.selectedName(), file);
        // The actions exist whether or not the menu is open, so the captions are checked in all
        // four rows.
        QStringList captions;
        for (const QAction* action : Menu().actions()) captions.append(action->text());
        QCOMPARE(captions, (QStringList{"Extract &Files", "Extract &Here", "Extract &To\u2026",
                                        "&Show Contents\u2026"}));
    }

    void theMenuOpensOnNoEmptyRoom() {
        FileListBox& list = harness_->File1();
        // Two pixels above the bottom edge of the list. The check that follows makes sure three
        // files leave that spot free; if they did not, the test would be about a row.
        const QPoint below(5, list.viewport()->height() - 2);
        QVERIFY(!list.indexAt(below).isValid());
        QContextMenuEvent clicked(QContextMenuEvent::Mouse, below,
                                  list.viewport()->mapToGlobal(below));
        QApplication::sendEvent(list.viewport(), &clicked);
        QVERIFY(!Menu().isVisible());
    }

    void eachPlaceAsksBeforeReplacingAndNotesWhereTheFilesWent_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<QStringList>("asked");  // the files asked about
        // A word and not a path, because QTest calls the data function before init has made the
        // folders.
        QTest::addColumn<QString>("into");       // "files", "elsewhere" or "program"
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QString>("message");  // "" for none
        // notes.txt is in files_ already and is kept, so one file is written: the note must say
        // "Extracted 1 file", and one message names the file left alone.
        QTest::newRow("Extract Here, Keep existing")
            << "mnuExtractHere" << QList<Answer>{Answer::KeepExisting} << QStringList{"notes.txt"}
            << "files" << QStringList{"todo.txt"}
            << "Left 1 file in FOLDER as it was, since it already existed: notes.txt.";
        QTest::newRow("Extract Here, Replace")
            << "mnuExtractHere" << QList<Answer>{Answer::Replace} << QStringList{"notes.txt"}
            << "files" << QStringList{"notes.txt", "todo.txt"} << "";
        QTest::newRow("Extract To, over nothing")
            << "mnuExtractTo" << QList<Answer>{} << QStringList{} << "elsewhere"
            << QStringList{"notes.txt", "todo.txt"} << "";
        QTest::newRow("Show Contents, the first entry")
            << "mnuShowContents" << QList<Answer>{} << QStringList{} << "elsewhere"
            << QStringList{"notes.txt"} << "";
        // Into the program's folder, files are replaced as they always were.
        QTest::newRow("Extract Files, over a file there")
            << "mnuExtractFiles" << QList<Answer>{} << QStringList{} << "program"
            << QStringList{"notes.txt", "todo.txt"} << "";
    }
    void eachPlaceAsksBeforeReplacingAndNotesWhereTheFilesWent() {
        QFETCH(QString, command);
        QFETCH(QList<Answer>, answers);
        QFETCH(QStringList, asked);
        QFETCH(QString, into);
        QFETCH(QStringList, written);
        QFETCH(QString, message);
        const QString folder = into == "files"       ? files_->path()
                               : into == "elsewhere" ? elsewhere_->path()
                                                     : program_->path();
        // Gives Extract Files something to replace. For the other commands the file just lies
        // there.
        WriteFile(In(*program_, "notes.txt"), "my newer notes");
        harness_->ReplaceAnswers = answers;
        // Queued for every row, also for commands that should not ask for a folder; FolderStarts
        // below shows who did ask.
        harness_->FolderAnswers = {elsewhere_->path()};
        // Has to exist before Choose opens the window it answers. The selection is cleared first,
        // so that row 0 alone is extracted whatever the window had selected on opening.
        AnswerWhenShown<frmContents> contents([](frmContents& window) {
            auto& rows = *window.findChild<QTreeWidget*>("lvwEntries");
            rows.clearSelection();
            rows.topLevelItem(0)->setSelected(true);
            window.findChild<QPushButton*>("cmdExtractChosen")->click();
        });
        QVERIFY(harness_->File1().selectName("pack.kvn"));

        harness_->Choose(qPrintable(command));

        // The first word of each question is the file's name, which works here because neither
        // name holds a space.
        QStringList askedAbout;
        for (const ShownMessage& question : harness_->ReplaceQuestions)
            askedAbout.append(question.Text.section(' ', 0, 0));
        QCOMPARE(askedAbout, asked);
        QCOMPARE(contents.Shown(), int(command == "mnuShowContents"));
        // The folder dialog must come up once and start at the combined file's own folder; Extract
        // Here must not show it.
        if (command != "mnuExtractFiles")
            QCOMPARE(harness_->FolderStarts,
                     command == "mnuExtractHere" ? QStringList{} : QStringList{files_->path()});
        const QByteArray newer = "my newer notes";
        // Notes beside the pack may change in one case only. Keep existing: into is "files" but
        // written lacks notes.txt, so both sides are true. Replace: both are false. Extract To:
        // into is "elsewhere", so both are true.
        QCOMPARE(ReadFile(In(*files_, "notes.txt")) == newer,
                 into != "files" || !written.contains("notes.txt"));
        for (const QString& name : {QString("notes.txt"), QString("todo.txt")}) {
            const QByteArray found = ReadFile(folder + "/" + name);
            QCOMPARE(found != newer && found != "<missing>", written.contains(name));
        }
        // The bool becomes 1 or 0: one message when the row names one, otherwise none.
        QCOMPARE(harness_->Messages.size(), std::size_t{!message.isEmpty()});
        if (!message.isEmpty()) {
            QCOMPARE(harness_->Messages[0].Text, QString(message).replace("FOLDER", folder));
            QCOMPARE(harness_->Messages[0].Icon, MessageBox::Icon::None);
        }
        QVERIFY(Note().isVisible());
        // The count is of files written, not of entries in the pack. Passing the last two texts in
        // one arg call keeps a percent sign in the folder's name from being taken for a place
        // marker.
        QCOMPARE(Note().toolTip(), QString("Extracted %1 %2 into %3")
                                       .arg(written.size())
                                       .arg(written.size() == 1 ? "file" : "files", folder));
        QVERIFY(OpenFolder().isVisible());
    }

    // No folder answer is queued, which the harness plays as a cancelled dialog. The one entry in
    // FolderStarts proves that the dialog did come up.
    void nothingHappensWhenTheFolderDialogIsCancelled() {
        QVERIFY(harness_->File1().selectName("pack.kvn"));
        harness_->Choose("mnuExtractTo");
        QCOMPARE(harness_->FolderStarts.size(), 1);
        QVERIFY(harness_->ReplaceQuestions.empty());
        QVERIFY(QDir(elsewhere_->path()).isEmpty());
        QVERIFY(!Note().isVisible());
    }

    void cancelAtTheQuestionExtractsNothing() {
        harness_->ReplaceAnswers = {Answer::Cancel};
        QVERIFY(harness_->File1().selectName("pack.kvn"));
        harness_->Choose("mnuExtractHere");
        QCOMPARE(harness_->ReplaceQuestions.size(), std::size_t{1});
        QCOMPARE(harness_->ListedFiles(), (QStringList{"letter.txt", "notes.txt", "pack.kvn"}));
        QVERIFY(harness_->Messages.empty());
        QVERIFY(!Note().isVisible());
    }

    // By the mouse and by its letter; a combine's note offers no folder.
    void openFolderOpensWhereTheFilesWent() {
        // Must be in place before the first click, which would otherwise reach the real desktop.
        const FileManager fileManager;
        QVERIFY(harness_->File1().selectName("pack.kvn"));
        harness_->FolderAnswers = {elsewhere_->path()};
        harness_->Choose("mnuExtractTo");
        QVERIFY(OpenFolder().isVisible());
        QCOMPARE(OpenFolder().accessibleDescription(),
                 "Opens " + elsewhere_->path() + " in the file manager");

        OpenFolder().click();
        QTest::keyClick(harness_->Form.get(), Qt::Key_F, Qt::AltModifier);

        // The click and Alt+F each ask once, so the same folder is expected twice.
        const QUrl folder = QUrl::fromLocalFile(elsewhere_->path());
        // A letter presses the button as a click would, a moment later.
        QTRY_COMPARE_WITH_TIMEOUT(fileManager.Opened, (QList<QUrl>{folder, folder}), WaitLimitMs);
        // The button was showing for the extraction, so this also proves that a later note without
        // a folder takes it away again.
        harness_->Add("letter.txt");
        harness_->SaveAsAnswers = {In(*elsewhere_, "out.kvn")};
        harness_->Press("cmdCombine");
        QVERIFY(Note().isVisible());
        QVERIFY(!OpenFolder().isVisible());
    }

  private:
    // These three look the widgets up by object name on every call and dereference the result at
    // once, so they need an open window and the names as the form sets them.
    QLabel& Note() const { return *harness_->Form->findChild<QLabel*>("lblNote"); }
    QMenu& Menu() const { return *harness_->Form->findChild<QMenu*>("mnuCombinedFile"); }
    QPushButton& OpenFolder() const {
        return *harness_->Form->findChild<QPushButton*>("cmdOpenFolder");
    }

    // Set anew by init; this class does not delete them.
    QTemporaryDir* files_ = nullptr;
    QTemporaryDir* elsewhere_ = nullptr;
    QTemporaryDir* program_ = nullptr;
};

// The moc include after this is needed because classes with Q_OBJECT are defined in this source
// file.
QTEST_MAIN(ExtractPlacesTest)
#include "test_frmBinary_extractPlaces.moc"
