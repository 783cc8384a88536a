// korvanel PATH: a folder is browsed, a file selected in its folder's file list
// so that Extract Files takes it at once; a path that cannot be opened leaves
// the window at its start folder and says why. Only the first path counts.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <sstream>
#include <vector>

#include "StartArguments.h"
#include "WindowTestCase.h"
#include "controls/DirListBox.h"
#include "controls/FileListBox.h"
#include "controls/NativePath.h"
#include "modBinary.h"

// Two stages are checked apart: StartPath picks a path out of an argument vector, and Form->OpenAt
// turns one path into a window state. For each test and each data row, init builds a new tree in
// root_, makes it the current folder and opens the window on a second folder, program_; cleanup
// undoes that. Results are read from the folder list, the file list and the messages kept by
// harness_. Paths stay QByteArray throughout, because a file name may hold bytes that no QString
// can carry.
Q_DECLARE_METATYPE(std::optional<QByteArray>)

class StartPathTest : public WindowTestCase {
    Q_OBJECT
  private slots:
    void theFirstPathIsTakenAndTheRestNamedOnStderr_data() {
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<std::optional<QByteArray>>("path");
        QTest::addColumn<QByteArray>("notes");
        const std::optional<QByteArray> none;
        QTest::newRow("nothing") << QList<QByteArray>{} << none << QByteArray();
        QTest::newRow("a file") << QList<QByteArray>{"a.kvn"} << std::optional<QByteArray>("a.kvn")
                                << QByteArray();
        // The hex escape ends at the dot. A letter from a to f or a digit straight after it would
        // be read as part of the escape.
        QTest::newRow("bytes that are not UTF-8")
            << QList<QByteArray>{"/tmp/b\xff.kvn"} << std::optional<QByteArray>("/tmp/b\xff.kvn")
            << QByteArray();
        QTest::newRow("several paths")
            << QList<QByteArray>{"a.kvn", "b c.kvn", "Docs"} << std::optional<QByteArray>("a.kvn")
            << QByteArray(
                   "korvanel: ignored b c.kvn: only the first path is opened\n"
                   "korvanel: ignored Docs: only the first path is opened\n");
        // The first -- ends the options, so -a.kvn counts as a path. The second -- is then just
        // another path and is named as ignored.
        QTest::newRow("a dash path after --")
            << QList<QByteArray>{"--", "-a.kvn", "--"} << std::optional<QByteArray>("-a.kvn")
            << QByteArray("korvanel: ignored --: only the first path is opened\n");
        // An unknown option is noted and skipped; the search goes on, so a.kvn behind it is still
        // taken.
        QTest::newRow("an unknown option")
            << QList<QByteArray>{"-x", "a.kvn"} << std::optional<QByteArray>("a.kvn")
            << QByteArray(
                   "korvanel: ignored -x: there is no such option; a path that begins with - "
                   "goes after --\n");
        // An empty argument is still a path: the expected optional holds "", which differs from
        // the valueless one in the first row.
        QTest::newRow("an empty path")
            << QList<QByteArray>{""} << std::optional<QByteArray>("") << QByteArray();
    }
    void theFirstPathIsTakenAndTheRestNamedOnStderr() {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(std::optional<QByteArray>, path);
        QFETCH(QByteArray, notes);
        // Element 0 is the program name, which must appear in neither result. No null pointer
        // closes the vector, so StartPath has to keep to the count. The pointers borrow from
        // arguments, which outlives the call.
        std::vector<const char*> argv{"korvanel"};
        for (const QByteArray& argument : arguments) argv.push_back(argument.constData());
        std::ostringstream said;
        QCOMPARE(StartPath(static_cast<int>(argv.size()), argv.data(), said), path);
        QCOMPARE(QByteArray::fromStdString(said.str()), notes);
    }

    // The tree and the current folder must be in place before OpenWindow, as the rows with a
    // failing path expect the window at rootPath_. That path is canonical, with links resolved, so
    // it still matches when the temporary folder itself is reached through a link.
    void init() {
        root_ = NewFolder();
        program_ = NewFolder();
        rootPath_ = QFile::encodeName(QFileInfo(root_->path()).canonicalFilePath());
        QVERIFY(QDir(root_->path()).mkdir("Docs"));
        WriteFile(In(*root_, "top.kvn"), "1");
        WriteFile(In(*root_, "Docs/one.txt"), "2");
        WriteFile(In(*root_, "Docs/.hidden.kvn"), "3");
        WriteNativeFile(rootPath_ + "/Docs/b\xff.kvn", "4");
        // Nothing ever writes to this FIFO, so an ordinary blocking open for reading would hang
        // the test.
        QCOMPARE(::mkfifo((rootPath_ + "/Docs/pipe").constData(), 0600), 0);
        // The target is relative to the link's own folder, so it leads to Docs/one.txt whatever
        // the current folder is.
        QCOMPARE(::symlink("Docs/one.txt", (rootPath_ + "/link.txt").constData()), 0);
        // Relative paths are taken from the folder the program starts in.
        startedIn_ = QDir::currentPath();
        QVERIFY(QDir::setCurrent(root_->path()));
        OpenWindow(*program_);
    }
    // Going back to startedIn_ also matters for the next init, which would otherwise record a
    // temporary folder as the place to return to.
    void cleanup() {
        harness_.reset();
        QDir::setCurrent(startedIn_);
        // QTemporaryDir removes by text, which cannot name this file.
        ::unlink((rootPath_ + "/Docs/b\xff.kvn").constData());
        CloseWindow();
    }

    void theWindowOpensWhereThePathLeads_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("folder");    // under the start folder; empty: itself
        QTest::addColumn<QByteArray>("selected");  // in the file list
        QTest::addColumn<QString>("message");
        QTest::newRow("a folder") << QByteArray("Docs") << QByteArray("/Docs") << QByteArray()
                                  << QString();
        QTest::newRow("a folder with . and /")
            << QByteArray("./Docs/./") << QByteArray("/Docs") << QByteArray() << QString();
        // Docs/.. is the start folder and the second .. its parent. The ".." in the folder column
        // is a marker for ParentOfRoot, not text to append.
        QTest::newRow("the start folder's parent")
            << QByteArray("Docs/../..") << QByteArray("..") << QByteArray() << QString();
        QTest::newRow("a file by its bare name")
            << QByteArray("top.kvn") << QByteArray() << QByteArray("top.kvn") << QString();
        QTest::newRow("a file through ..")
            << QByteArray("Docs/../top.kvn") << QByteArray() << QByteArray("top.kvn") << QString();
        QTest::newRow("a file whose name is not UTF-8")
            << QByteArray("Docs/b\xff.kvn") << QByteArray("/Docs") << QByteArray("b\xff.kvn")
            << QString();
        QTest::newRow("a link, in its own folder")
            << QByteArray("link.txt") << QByteArray() << QByteArray("link.txt") << QString();
        QTest::newRow("a missing file")
            << QByteArray("gone.kvn") << QByteArray() << QByteArray()
            << QString("Cannot open gone.kvn: No such file or directory.");
        // The message shows the byte 0xff as U+FFFD, while the lists above are compared by exact
        // bytes.
        QTest::newRow("a file in a missing folder")
            << QByteArray("Gone/x\xff.kvn") << QByteArray() << QByteArray()
            << QString::fromUtf8("Cannot open Gone/x\uFFFD.kvn: No such file or directory.");
        // A trailing slash asks for a folder, so an existing plain file fails here although
        // "top.kvn" alone opens.
        QTest::newRow("a file taken for a folder")
            << QByteArray("top.kvn/") << QByteArray() << QByteArray()
            << QString("Cannot open top.kvn/: Not a directory.");
        // Here and in the hidden file row the folder does open: the window moves to Docs and only
        // the selection fails. The missing paths above leave it at the start folder.
        QTest::newRow("a FIFO") << QByteArray("Docs/pipe") << QByteArray("/Docs") << QByteArray()
                                << QString(
                                       "Cannot select Docs/pipe: it is a FIFO, and the file "
                                       "list shows only files.");
        QTest::newRow("a hidden file")
            << QByteArray("Docs/.hidden.kvn") << QByteArray("/Docs") << QByteArray()
            << QString("Cannot select Docs/.hidden.kvn: the file list leaves out hidden files.");
    }
    void theWindowOpensWhereThePathLeads() {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, selected);
        QFETCH(QString, message);
        const QByteArray expectedFolder = folder == ".." ? ParentOfRoot() : rootPath_ + folder;

        harness_->Form->OpenAt(path);

        QCOMPARE(harness_->Dir1().nativePath(), expectedFolder);
        QCOMPARE(harness_->File1().nativeFolder(), expectedFolder);
        QCOMPARE(harness_->File1().selectedNativeName(), selected);
        // A failed QCOMPARE returns from the test, so Messages[0] is read below only when exactly
        // one message exists.
        QCOMPARE(harness_->Messages.size(), std::size_t{message.isEmpty() ? 0U : 1U});
        if (message.isEmpty()) return;
        QCOMPARE(harness_->Messages[0].Text, message);
        QCOMPARE(harness_->Messages[0].Title, QString("Korvanel"));
        QCOMPARE(harness_->Messages[0].Icon, MessageBox::Icon::Stop);
    }

    // The test selects nothing itself, so cmdExtract can succeed only through the selection OpenAt
    // made. The packed one.txt holds "2" from init, and program_ starts without such a file, so
    // finding "2" there proves the extraction.
    void aFileOpenedIsExtractedByExtractFilesAlone() {
        const std::string sources = (rootPath_ + "/Docs").toStdString();
        const QByteArray combined = rootPath_ + "/Docs/pack.kvn";
        modBinary::CombineFiles({sources}, combined.toStdString(), {"\\one.txt"}, false);

        harness_->Form->OpenAt(combined);
        harness_->Press("cmdExtract");

        QVERIFY(harness_->Messages.empty());
        QCOMPARE(ReadFile(In(*program_, "one.txt")), QByteArray("2"));
    }

    void aFileInAFolderThatCannotBeListedLeavesTheWindowWhereItWas() {
        // Root passes permission checks on folders, so the chmod below would not make the listing
        // fail.
        if (::geteuid() == 0) QSKIP("run as an ordinary user by test_frmBinary_startPath_as_user");
        const QByteArray folder = rootPath_ + "/Docs";
        // Mode 0111 keeps search permission but drops read: Docs/one.txt can still be reached by
        // name, yet Docs cannot be listed.
        QCOMPARE(::chmod(folder.constData(), 0111), 0);
        // Runs on every way out, including the early return of a failed QCOMPARE; otherwise Docs
        // would stay unlistable when the temporary tree is removed.
        const auto listable = qScopeGuard([&] { ::chmod(folder.constData(), 0755); });

        harness_->Form->OpenAt("Docs/one.txt");

        QCOMPARE(harness_->File1().nativeFolder(), rootPath_);
        QCOMPARE(harness_->Messages.size(), std::size_t{1});
        QCOMPARE(harness_->Messages[0].Text,
                 "Cannot read " + ShownPath(folder) + ": Permission denied.");
        QCOMPARE(harness_->Messages[0].Title, QString("Korvanel"));
    }

  private:
    // Cuts at the last slash: /tmp/abc gives /tmp. A folder directly under / would give an empty
    // result, so the root must lie deeper.
    QByteArray ParentOfRoot() const { return rootPath_.left(rootPath_.lastIndexOf('/')); }

    // This class deletes neither folder, and init replaces both pointers, so nothing may hold on
    // to them between tests.
    QTemporaryDir* root_ = nullptr;
    QTemporaryDir* program_ = nullptr;
    QByteArray rootPath_;
    QString startedIn_;
};

// The .moc include below supplies the meta-object code for a Q_OBJECT class defined in a source
// file; Qt Test finds the slots through it.
QTEST_MAIN(StartPathTest)
#include "test_frmBinary_startPath.moc"
