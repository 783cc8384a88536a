// The contents window of a combined file: a row for each entry with its stored
// name, its size, whether it would replace a file beside the combined file and
// the name it comes back under where that is another; Extract… hands the
// selected entries and the folder chosen for them to the main window.
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "AnswerWhenShown.h"
#include "AnsweredFolderChooser.h"
#include "AnsweredMessageBox.h"
#include "CraftedFile.h"
#include "QtFiles.h"
#include "TestFolder.h"
#include "frmContents.h"
#include "modBinary.h"

namespace {

// Only the length matters to these tests: it comes back in the Size column and in the summary's
// total.
Bytes Filled(std::size_t size) { return Bytes(size, 'x'); }

}  // namespace

// Qt Test runs the private slots in the order declared, on one object, with init before and
// cleanup after each test. State kept in the fields would otherwise reach the next test.
class ContentsTest : public QObject {
    Q_OBJECT
  private slots:
    // The files come first, then what is read from them, then the window. notes.txt has to be in
    // the folder before LookAtDestination runs, or the rows of that name would not say "yes" under
    // Replaces. Two entries share that name on purpose.
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        combined_ = In(*folder_, "pack.kvn");
        WriteBytes(QFile::encodeName(combined_).toStdString(),
                   CraftValid({{"notes.txt", Filled(2310)},
                               {"..\\x", Filled(1)},
                               {"tab\tname", Filled(1234567)},
                               {"notes.txt", Filled(5)}}));
        WriteFile(In(*folder_, "notes.txt"), "mine");
        const std::string path = QFile::encodeName(combined_).toStdString();
        listing_ = modBinary::ListFiles(path);
        found_ = modBinary::LookAtDestination(
            path, QFile::encodeName(folder_->path()).toStdString(), {}, {});
        owner_ = std::make_unique<QWidget>();
        contents_ = std::make_unique<frmContents>(*owner_, QFile::encodeName(combined_), listing_,
                                                  found_, folder_->path(), folders_);
    }
    void cleanup() {
        // The window goes before the owner it was built with: a QWidget deletes the children it
        // still has, and a unique_ptr left holding one would delete it again.
        contents_.reset();
        owner_.reset();
        folder_.reset();
        answers_.clear();
        starts_.clear();
    }

    // The total is 2,310 + 1 + 1,234,567 + 5 = 1,236,883 bytes, with both entries called notes.txt
    // counted. The tab in the third name is spelled out as the four characters \x09, and its last
    // cell stays empty since that is no other name to come back under.
    void eachRowTellsAnEntryInTheOrderStored() {
        QCOMPARE(contents_->windowTitle(), QString("Contents of pack.kvn"));
        QTreeWidget& rows = Rows();
        QCOMPARE(Cells(*rows.headerItem()),
                 (QStringList{"Name", "Size", "Replaces", "Comes back as"}));
        QCOMPARE(rows.topLevelItemCount(), 4);
        QCOMPARE(Cells(*rows.topLevelItem(0)),
                 (QStringList{"notes.txt", "2,310 bytes", "yes", ""}));
        QCOMPARE(Cells(*rows.topLevelItem(1)), (QStringList{"..\\x", "1 byte", "no", "x"}));
        QCOMPARE(Cells(*rows.topLevelItem(2)),
                 (QStringList{"tab\\x09name", "1,234,567 bytes", "no", ""}));
        QCOMPARE(Cells(*rows.topLevelItem(3)), (QStringList{"notes.txt", "5 bytes", "yes", ""}));
        // A screen reader hears an empty cell as nothing at all.
        QCOMPARE(rows.topLevelItem(0)->data(3, Qt::AccessibleTextRole).toString(),
                 QString("the same name"));
        QCOMPARE(Summary(),
                 "pack.kvn holds 4 files, 1,236,883 bytes in all. Replaces tells "
                 "whether a file of the name is in " +
                     folder_->path() + " now.");
    }

    void extractHandsOverTheSelectedEntriesAndTheChosenFolder() {
        QTreeWidget& rows = Rows();
        rows.clearSelection();
        rows.topLevelItem(3)->setSelected(true);
        // Selected in the order 3, 1 but expected as 1, 3: the choice lists indexes from 0 in
        // stored order, not in the order of selecting. An index also tells the second notes.txt
        // from the first, which a name could not.
        rows.topLevelItem(1)->setSelected(true);
        answers_ = {"/chosen/folder"};

        Extract().click();

        QCOMPARE(starts_, QStringList{folder_->path()});
        QCOMPARE(contents_->result(), int(QDialog::Accepted));
        QVERIFY(contents_->Choice());
        QCOMPARE(contents_->Choice()->Entries, (std::vector<std::size_t>{1, 3}));
        QCOMPARE(contents_->Choice()->Folder, QString("/chosen/folder"));
    }

    void allAreSelectedAtFirstAndExtractWantsASelection() {
        QTreeWidget& rows = Rows();
        QCOMPARE(rows.selectedItems().size(), 4);
        QVERIFY(Extract().isEnabled());
        rows.clearSelection();
        QVERIFY(!Extract().isEnabled());
        rows.topLevelItem(2)->setSelected(true);
        QVERIFY(Extract().isEnabled());
    }

    // answers_ is left empty here, which the chooser treats as a cancel. The one start recorded
    // shows that the folder was really asked for.
    void aCancelledFolderDialogLeavesTheWindowAsItWas() {
        contents_->show();
        Extract().click();
        QCOMPARE(starts_.size(), 1);
        QVERIFY(contents_->isVisible());
        QVERIFY(!contents_->Choice());
    }

    void aFileThatCannotBeReadIsSaidInsteadOfShown() {
        WriteFile(In(*folder_, "letter.txt"), "not a combined file at all");
        MessageLog log;
        AnsweredMessageBox messages(log);
        // Should the window open after all, this rejects it, so that the test fails on the count
        // of 0 below and does not hang in the dialog's event loop.
        AnswerWhenShown<frmContents> shown([](frmContents& window) { window.reject(); });

        const std::optional<ContentsChoice> choice = ShowContents(
            *owner_, QFile::encodeName(In(*folder_, "letter.txt")), folders_, messages);

        QVERIFY(!choice);
        QCOMPARE(shown.Shown(), 0);
        QCOMPARE(log.Messages.size(), std::size_t{1});
        QVERIFY(log.Messages[0].Text.startsWith(modBinary::InvalidFileMessage));
        QCOMPARE(log.Messages[0].Title, QString("Invalid File"));
    }

  private:
    // Found by object name, which has to match the one the window sets: findChild gives null for
    // any other.
    QTreeWidget& Rows() const { return *contents_->findChild<QTreeWidget*>("lvwEntries"); }
    QPushButton& Extract() const { return *contents_->findChild<QPushButton*>("cmdExtractChosen"); }
    // Broken into lines where the window is full: the text as it reads.
    QString Summary() const {
        // The breaks are removed with nothing put in their place, so the window has to keep the
        // space at which it breaks a line.
        return contents_->findChild<QLabel*>("lblSummary")->text().remove('\n');
    }
    static QStringList Cells(const QTreeWidgetItem& row) {
        QStringList cells;
        // An item counts the columns it holds data for, so an expected row needs its "" for an
        // empty last cell.
        for (int column = 0; column < row.columnCount(); ++column) cells.append(row.text(column));
        return cells;
    }

    std::unique_ptr<QTemporaryDir> folder_;
    QString combined_;
    modBinary::CombinedListing listing_;
    std::vector<modBinary::FileAtName> found_;
    QStringList answers_;
    QStringList starts_;
    // Works on the two lists above: a test sets answers_ after the window is built and reads
    // starts_ once the button is clicked. They are declared first so that they exist when this is
    // initialised.
    AnsweredFolderChooser folders_{answers_, starts_};
    std::unique_ptr<QWidget> owner_;
    std::unique_ptr<frmContents> contents_;
};

QTEST_MAIN(ContentsTest)
#include "test_frmContents.moc"
