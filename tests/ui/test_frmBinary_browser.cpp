// Browsing: the file list's contents and order, the folder list's rows, and
// what opening a folder or a drive does to the other lists.
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "WindowTestCase.h"
#include "controls/DirListBox.h"
#include "controls/DriveListBox.h"
#include "controls/FileListBox.h"

namespace {

// Each row as its indentation in spaces and its text, top to bottom.
void AppendRows(const QAbstractItemModel& model, const QModelIndex& parent, int depth,
                QStringList& rows) {
    // The walk is depth first: a row is appended before its children are visited, which gives the
    // order of a fully opened tree. A row without children has a rowCount of 0, and that ends the
    // recursion. A name at depth 2 gets two spaces in front of it.
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        rows.append(QString(depth, ' ') + index.data().toString());
        AppendRows(model, index, depth + 1, rows);
    }
}

// Starts at the invalid index, the parent of the top rows, so those rows are at depth 0 and have
// no indentation. It reads the model and not the view, so rows that are collapsed or scrolled away
// are counted too.
QStringList Rows(const DirListBox& list) {
    QStringList rows;
    AppendRows(*list.model(), {}, 0, rows);
    return rows;
}

void Open(DirListBox& list, const QString& row) { OpenFolderRow(list, row); }

}  // namespace

// Qt Test calls init and cleanup around every test and every data row, so no test sees the folder
// or the messages of the one before. A failing QCOMPARE or QVERIFY returns from its test at once;
// closing the window in cleanup covers that case too.
class BrowserTest : public WindowTestCase {
    Q_OBJECT
  private slots:
    void init() {
        folder_ = NewFolder();
        OpenWindow(*folder_);
    }
    void cleanup() { CloseWindow(); }

    // The names tell natural order from plain character order, which would put the capitals first
    // and page10 before page2. Here case is ignored and digits compare as numbers: page1, Page2,
    // page10.
    void fileListShowsVisibleFilesInNaturalOrder() {
        for (const char* name :
             {"page10.txt", "Page2.txt", "page1.txt", "apple", "Zebra", ".hidden"})
            WriteFile(In(*folder_, name), "x");
        QVERIFY(QDir(folder_->path()).mkdir("a folder"));
        // QFile::link takes the target first and the link's name second. The first link leads to a
        // real file and is listed; the second leads to a name that was not created, so it must be
        // left out.
        QVERIFY(QFile::link(In(*folder_, "apple"), In(*folder_, "link to apple")));
        QVERIFY(QFile::link(In(*folder_, "nowhere"), In(*folder_, "broken link")));
        FileListBox& files = harness_->File1();
        QVERIFY(files.setPath(folder_->path()));
        QCOMPARE(harness_->ListedFiles(), (QStringList{"apple", "link to apple", "page1.txt",
                                                       "Page2.txt", "page10.txt", "Zebra"}));
        // Six files were written, less the hidden one, plus the link that works: 6 - 1 + 1 = 6.
        // The folder and the broken link add no row.
        QCOMPARE(files.rowCount(), 6);
        QCOMPARE(files.folder(), folder_->path());
        QCOMPARE(files.selectedName(), QString());
    }

    // A name too long for its row is cut with "…", which Qt adds only within the
    // row: every row fits the list, from the first show, when the scroll bar
    // that appears takes its part of the width too.
    void everyRowFitsTheListFromTheFirstShow() {
        // Together with the long name below, this makes 41 rows, meant to be more than the list
        // can show at once, so that the scroll bar appears.
        for (int i = 0; i < 40; ++i) WriteFile(In(*folder_, QString("file %1.txt").arg(i)), "x");
        WriteFile(In(*folder_, "IMG_2024010112 of the long holiday.jpg"), "x");
        harness_->Browse(folder_->path());
        harness_->Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(harness_->Form.get()));
        FileListBox& files = harness_->File1();
        // The width may only be read after this wait, because the scroll bar takes its space from
        // the viewport. Read earlier, it would be too large and the check on the rows too weak.
        QTRY_VERIFY(files.verticalScrollBar()->isVisible());
        const int width = files.viewport()->width();
        for (int row = 0; row < files.model()->rowCount(); ++row) {
            // QRect::right() is the last pixel inside the rectangle, left + width - 1, so the
            // comparison is strict: in a viewport 200 wide, a row that fills it ends at 199.
            const QRect shown = files.visualRect(files.model()->index(row, 0));
            QVERIFY2(shown.right() < width,
                     qPrintable(
                         QString("row %1: %2 wide in %3").arg(row).arg(shown.width()).arg(width)));
        }
    }

    void folderListShowsThePathFromTheRootAndTheSubfolders() {
        const QString current = In(*folder_, "outer/inner");
        // mkpath makes outer and inner as well. sub10 is created before sub2, so the expected
        // order cannot come from the order of creation.
        QVERIFY(QDir().mkpath(current + "/sub10"));
        QVERIFY(QDir().mkpath(current + "/sub2"));
        QVERIFY(QDir().mkpath(current + "/.hidden"));
        harness_->Browse(current);
        QStringList expected{"/"};
        const QStringList parts = current.split('/', Qt::SkipEmptyParts);
        // Each part is indented one space more than its parent, and the root has none. For
        // /tmp/x/outer/inner there are four parts: tmp gets one space, inner four, and the
        // subfolders five. Because the whole list is compared, a sibling of an ancestor showing up
        // would fail the test.
        for (int depth = 0; depth < parts.size(); ++depth)
            expected.append(QString(depth + 1, ' ') + parts[depth]);
        const QString below(parts.size() + 1, ' ');
        expected << below + "sub2" << below + "sub10";
        QCOMPARE(Rows(harness_->Dir1()), expected);
        QCOMPARE(harness_->Dir1().currentIndex().data().toString(), QString("inner"));
    }

    void openingAFolderRowMovesTheFolderAndFileLists_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("opened");
        QTest::newRow("a subfolder") << "inner"
                                     << "outer/inner";
        QTest::newRow("an ancestor") << "outer"
                                     << "outer";
    }
    void openingAFolderRowMovesTheFolderAndFileLists() {
        QFETCH(QString, row);
        QFETCH(QString, opened);
        QVERIFY(QDir().mkpath(In(*folder_, "outer/inner")));
        // Only the folder to be opened holds found.txt, so seeing it in the file list proves that
        // the list moved there.
        WriteFile(In(*folder_, opened + "/found.txt"), "x");
        // The starting folder decides what the row is: from outer, the row "inner" is a subfolder;
        // from outer/inner, the row "outer" is an ancestor.
        harness_->Browse(In(*folder_, row == "inner" ? "outer" : "outer/inner"));
        Open(harness_->Dir1(), row);
        QCOMPARE(harness_->Dir1().path(), In(*folder_, opened));
        QCOMPARE(harness_->File1().folder(), In(*folder_, opened));
        QCOMPARE(harness_->ListedFiles(), QStringList{"found.txt"});
    }

    void unreadableFolderIsNamedAndTheListsStay() {
        QVERIFY(QDir().mkpath(In(*folder_, "gone")));
        WriteFile(In(*folder_, "kept.txt"), "x");
        harness_->Browse(folder_->path());
        // The folder goes only after Browse has listed it, so there is still a row to open
        // although nothing stands behind it.
        QVERIFY(QDir(In(*folder_, "gone")).removeRecursively());
        Open(harness_->Dir1(), "gone");
        QCOMPARE(harness_->Messages.size(), std::size_t{1});
        QVERIFY2(harness_->Messages[0].Text.contains(In(*folder_, "gone")),
                 qPrintable(harness_->Messages[0].Text));
        QCOMPARE(harness_->Messages[0].Icon, MessageBox::Icon::Stop);
        QCOMPARE(harness_->Dir1().path(), folder_->path());
        QCOMPARE(harness_->ListedFiles(), QStringList{"kept.txt"});
        // A failed opening changes nothing in the lists: even the row of the folder that is gone
        // stays.
        QVERIFY(RowShowing(harness_->Dir1(), "gone").isValid());
    }

    void changingTheDriveShowsItsRoot() {
        harness_->Browse(folder_->path());
        auto& drives = *harness_->Form->findChild<DriveListBox*>("Drive1");
        QVERIFY(drives.findText("/") >= 0);
        drives.setDrive("/");
        // The handler is called directly here. The next test gets there by the change of index
        // alone.
        harness_->Form->Drive1_Change();
        QCOMPARE(harness_->Dir1().path(), QString("/"));
        QCOMPARE(harness_->File1().folder(), QString("/"));
        QVERIFY(harness_->Messages.empty());
    }

    void unreadableDriveIsNamedAndTheDriveListGoesBack() {
        harness_->Browse(folder_->path());
        auto& drives = *harness_->Form->findChild<DriveListBox*>("Drive1");
        // Kept for the comparison at the end, since the list must return to this drive after the
        // failure.
        const QString shown = drives.drive();
        const QString vanished = In(*folder_, "unplugged");
        drives.addItem(vanished);  // a volume that went away after the list was made
        drives.setCurrentIndex(drives.count() - 1);
        // Going back to the former drive is itself a change of the list. The count of one shows
        // that this second change reports nothing, and the folder list's path shows that it does
        // not jump to the drive's root.
        QCOMPARE(harness_->Messages.size(), std::size_t{1});
        QVERIFY2(harness_->Messages[0].Text.contains(vanished),
                 qPrintable(harness_->Messages[0].Text));
        QCOMPARE(drives.drive(), shown);
        QCOMPARE(harness_->Dir1().path(), folder_->path());
    }

    // /proc is not a volume a person browses: it neither joins the drive list
    // nor becomes the folder list's top.
    void browsingIntoAPseudoFileSystemKeepsTheDriveListAndTheRoot() {
        // The offered drives are recorded before any browsing, so the later comparison finds an
        // added, lost or moved entry.
        auto& drives = *harness_->Form->findChild<DriveListBox*>("Drive1");
        QStringList offered;
        for (int row = 0; row < drives.count(); ++row) offered.append(drives.itemText(row));
        QVERIFY(!offered.contains("/proc"));
        harness_->Browse("/proc/self");
        harness_->Browse("/proc");
        QStringList after;
        for (int row = 0; row < drives.count(); ++row) after.append(drives.itemText(row));
        QCOMPARE(after, offered);
        QCOMPARE(drives.drive(), QString("/"));
        // value(0) gives an empty string for an empty list, so a missing root fails the comparison
        // instead of stopping the program.
        QCOMPARE(Rows(harness_->Dir1()).value(0), QString("/"));
        QCOMPARE(harness_->Dir1().currentIndex().data().toString(), QString("proc"));
    }

    void theOpenFolderStaysInViewAtAnyDepth() {
        QString deep = folder_->path();
        // Each level indents its row further, so after twenty of them the open folder's row starts
        // far to the right and the list has to scroll sideways to show its name.
        for (int level = 1; level <= 20; ++level) deep += QString("/level%1").arg(level);
        QVERIFY(QDir().mkpath(deep + "/below"));
        harness_->Browse(deep);
        DirListBox& list = harness_->Dir1();
        const QRect row = list.visualRect(list.currentIndex());
        // The name is taken to start after the icon and 4 pixels. With a row at 60 and an icon 16
        // wide it starts at 80; a viewport 150 wide then leaves 70 pixels for "level20".
        const int nameStarts = row.left() + list.iconSize().width() + 4;
        const int nameRoom = list.viewport()->width() - nameStarts;
        const int nameWidth = list.fontMetrics().horizontalAdvance("level20");
        QVERIFY2(nameRoom >= nameWidth,
                 qPrintable(QString("room for %1 of %2 pixels").arg(nameRoom).arg(nameWidth)));
        // The room for the name grows when the row is scrolled off to the left, so that check
        // alone would accept a row whose start is out of sight. This one requires the start to be
        // visible.
        QVERIFY(list.viewport()->rect().contains(row.topLeft()));
    }

    // Other programs' changes show by themselves; what the user selected stays selected.
    void theListsFollowTheDiskKeepingTheSelection() {
        for (const char* name : {"a.txt", "b.txt"}) WriteFile(In(*folder_, name), "x");
        harness_->Browse(folder_->path());
        QVERIFY(harness_->File1().selectName("b.txt"));

        // Nothing calls Browse again from here on. The QTRY macros keep the event loop running, so
        // the window can hear of the change, and give up after WaitLimitMs.
        WriteFile(In(*folder_, "c.txt"), "x");
        QTRY_COMPARE_WITH_TIMEOUT(harness_->ListedFiles(), (QStringList{"a.txt", "b.txt", "c.txt"}),
                                  WaitLimitMs);
        // With a.txt renamed to z.txt and c.txt gone, b.txt moves from the second row to the
        // first. A selection kept by row number would end up on z.txt, so it has to follow the
        // name.
        QVERIFY(QFile::rename(In(*folder_, "a.txt"), In(*folder_, "z.txt")));
        QVERIFY(QFile::remove(In(*folder_, "c.txt")));
        QTRY_COMPARE_WITH_TIMEOUT(harness_->ListedFiles(), (QStringList{"b.txt", "z.txt"}),
                                  WaitLimitMs);
        QCOMPARE(harness_->File1().selectedName(), QString("b.txt"));

        QVERIFY(QDir(folder_->path()).mkdir("new folder"));
        QTRY_VERIFY_WITH_TIMEOUT(RowShowing(harness_->Dir1(), "new folder").isValid(), WaitLimitMs);
        // The new row must not take over as the current one; that is still the open folder, whose
        // name is the last part of its path.
        QCOMPARE(harness_->Dir1().currentIndex().data().toString(),
                 folder_->path().section('/', -1));
        QCOMPARE(harness_->File1().selectedName(), QString("b.txt"));
        QVERIFY(harness_->Messages.empty());
    }

    void aVanishedOpenFolderMovesTheBrowserToTheNearestFolderThatExists() {
        const QString inner = In(*folder_, "outer/inner");
        QVERIFY(QDir().mkpath(inner));
        WriteFile(In(*folder_, "kept.txt"), "x");
        harness_->Browse(inner);

        // This removes two levels at once, so going up a single step from inner would land in a
        // folder that is gone as well.
        QVERIFY(QDir(In(*folder_, "outer")).removeRecursively());

        QTRY_COMPARE_WITH_TIMEOUT(harness_->Dir1().path(), folder_->path(), WaitLimitMs);
        QCOMPARE(harness_->File1().folder(), folder_->path());
        QCOMPARE(harness_->ListedFiles(), QStringList{"kept.txt"});
        QVERIFY(harness_->Messages.empty());
    }

    // A command that ends before the folder's change is heard moves the browser
    // itself; the only message is the command's own.
    void aCommandAfterTheOpenFolderVanishedSaysOnlyItsOwnMessage() {
        const QString inner = In(*folder_, "inner");
        QVERIFY(QDir().mkpath(inner));
        WriteFile(In(*folder_, "inner/pack.kvl"), "not a combined file");
        harness_->Browse(inner);
        QVERIFY(harness_->File1().selectName("pack.kvl"));
        // The button is pressed with no wait in between, so the window still shows the folder and
        // the selected file that have just been deleted.
        QVERIFY(QDir(inner).removeRecursively());

        harness_->Press("cmdExtract");

        QCOMPARE(harness_->Messages.size(), std::size_t{1});
        QCOMPARE(harness_->Messages[0].Title, QString("Extract Files"));
        QCOMPARE(harness_->Dir1().path(), folder_->path());
        QCOMPARE(harness_->File1().folder(), folder_->path());
    }

  private:
    // Set by init before each test. This class does not delete it.
    QTemporaryDir* folder_ = nullptr;
};

// Supplies main with the application object that widgets need. The include below brings in the
// generated code for the Q_OBJECT class, which is needed here because the class is defined in a
// .cpp file.
QTEST_MAIN(BrowserTest)
#include "test_frmBinary_browser.moc"
