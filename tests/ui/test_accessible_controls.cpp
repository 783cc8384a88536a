// What a screen reader hears, asked in-process through QAccessible: every
// control of the table in tests/accessible_controls.tsv has its role and name,
// and the rows of the lists say what their tooltips show.
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMetaEnum>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>

#include "AnsweredFolderChooser.h"
#include "MainWindowHarness.h"
#include "command/ProgressDialog.h"
#include "controls/DirListBox.h"
#include "controls/FileListBox.h"
#include "frmAbout.h"
#include "frmContents.h"
#include "frmHelp.h"

namespace {

// One row of the table. Control may be "-" for the window itself, and Name may be "*" where any
// name will do as long as there is one. Described says only whether a description is present, not
// what it says.
struct ExpectedControl {
    QString Window, Control, QtRole, Name;
    bool Described;
};

// Reads the table line by line: blank lines and those starting with "#" are skipped, the rest is
// split at tabs. A table that cannot be read or a malformed row ends the run through qFatal, so
// controls cannot drop out of the test unnoticed.
std::vector<ExpectedControl> ExpectedControls() {
    QFile table(QStringLiteral(KORVANEL_ACCESSIBLE_CONTROLS));
    if (!table.open(QIODevice::ReadOnly)) qFatal("cannot read %s", KORVANEL_ACCESSIBLE_CONTROLS);
    std::vector<ExpectedControl> controls;
    for (const QByteArray& line : table.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QStringList cells = QString::fromUtf8(line).split('\t');
        // Empty cells count too, since split keeps them: a row needs five tabs even where a cell
        // has nothing in it.
        if (cells.size() != 6) qFatal("a row of the table lacks a cell: %s", line.constData());
        // The fourth cell, cells[3], is not used by this test; the name is the fifth and the yes
        // or no of the description the sixth.
        controls.push_back({cells[0], cells[1], cells[2], cells[4], cells[5] == "yes"});
    }
    return controls;
}

// A role without a key in Qt's enumeration gives an empty string, which then fails the comparison
// with the table instead of crashing.
QString RoleName(QAccessible::Role role) {
    return QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(role));
}

// The names of the children of a list or tree, rows and headers alike.
QStringList ChildNames(QWidget& view) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
    QStringList names;
    for (int child = 0; child < list->childCount(); ++child)
        names << list->child(child)->text(QAccessible::Name);
    return names;
}

}  // namespace

// The windows are built once and shared by all the tests through windows_, whose keys are the
// window names used in the table. What one test does to the main window, such as adding a row or
// switching an option, is still there for the next, so a test must not count on a fresh form.
class AccessibleControlsTest : public QObject {
    Q_OBJECT
  private slots:
    // The order matters. The guide is written first, since Contents packs that file; the harness
    // comes before the windows that are given its form. The map holds plain pointers and owns
    // nothing: frmHelp gets no parent here, so help_ keeps it.
    void initTestCase() {
        WriteFile(In(program_, "readme.txt"), "The guide.");
        harness_ = std::make_unique<MainWindowHarness>(program_.path());
        windows_["main"] = harness_->Form.get();
        windows_["about"] = new frmAbout(harness_->Form.get());
        help_ = std::make_unique<frmHelp>(program_.path());
        windows_["help"] = help_.get();
        windows_["progress"] = new ProgressDialog(*harness_->Form, "Combine Files", "Combining");
        windows_["menu"] = harness_->Form->findChild<QMenu*>("mnuCombinedFile");
        windows_["contents"] = Contents();
    }

    void everyControlHasItsRoleAndName_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("qtRole");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("described");
        // Each control becomes a row named after its window and itself, so a failure says which
        // control it was, and a new line in the table is tested without a change here.
        for (const ExpectedControl& expected : ExpectedControls())
            QTest::addRow("%s %s", qPrintable(expected.Window), qPrintable(expected.Control))
                << expected.Window << expected.Control << expected.QtRole << expected.Name
                << expected.Described;
    }
    void everyControlHasItsRoleAndName() {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, qtRole);
        QFETCH(QString, name);
        QFETCH(bool, described);
        // With at, a window name in the table that initTestCase did not enter throws; the []
        // operator would add a null pointer and the lookup below would go through it.
        QWidget* form = windows_.at(window);
        QWidget* widget = control == "-" ? form : form->findChild<QWidget*>(control);
        QVERIFY2(widget, qPrintable("no control " + control));
        QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(widget);
        QCOMPARE(RoleName(heard->role()), qtRole);
        const QString heardName = heard->text(QAccessible::Name);
        if (name == "*")
            QVERIFY(!heardName.isEmpty());
        else
            QCOMPARE(heardName, name);
        QCOMPARE(!heard->text(QAccessible::Description).isEmpty(), described);
    }

    // Those who cannot hover hear in the description what the tooltip shows
    // beside the name: the folder and, where it differs, the stored name.
    void aSelectionRowDescribesItsFolderAndStoredName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("storedLine");  // empty: stored as it is
        QTest::newRow("stored as it is") << "notes.txt" << QString();
        // The first 15 characters of "holiday-photos-2024.jpg" are "holiday-photos-", dash
        // included. The line break belongs to the expected text, as it separates this line from
        // the folder's.
        QTest::newRow("cut to 15 characters") << "holiday-photos-2024.jpg"
                                              << "\nStored as: holiday-photos-";
    }
    void aSelectionRowDescribesItsFolderAndStoredName() {
        QFETCH(QString, name);
        QFETCH(QString, storedLine);
        const QTemporaryDir sources;
        WriteFile(In(sources, name), "x");
        harness_->Browse(sources.path());
        harness_->Add(name);
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&harness_->List1());
        // The row just added is the last child. Counting from the front would not do, because the
        // list is shared and the first data row's file may still be in it.
        QAccessibleInterface* row = list->child(list->childCount() - 1);
        QCOMPARE(row->text(QAccessible::Name), name);
        QCOMPARE(row->text(QAccessible::Description), "Folder: " + sources.path() + storedLine);
    }

    // The lists cut a long name where it does not fit; a screen reader hears all of it.
    void aRowOfTheFolderAndFileListsIsHeardByItsWholeName() {
        const QTemporaryDir sources;
        // With "-folder" or ".txt" added the name stays under the 255 bytes that common file
        // systems allow, yet is long enough to be cut in a list.
        const QString longName(200, 'n');
        QVERIFY(QDir(sources.path()).mkdir(longName + "-folder"));
        WriteFile(In(sources, longName + ".txt"), "x");
        harness_->Browse(sources.path());
        QVERIFY(ChildNames(harness_->File1()).contains(longName + ".txt"));
        QVERIFY(ChildNames(harness_->Dir1()).contains(longName + "-folder"));
    }

    // Qt gives the folder list a header though none is shown; it must not be heard as "1".
    void theFolderListsUnseenHeaderIsNamedForWhatItHolds() {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&harness_->Dir1());
        // Child 0 is the header, so the folders themselves start at child 1. ChildNames returns
        // both kinds together.
        QCOMPARE(list->child(0)->role(), QAccessible::ColumnHeader);
        QCOMPARE(list->child(0)->text(QAccessible::Name), list->text(QAccessible::Name));
    }

    // Orca takes a drop-down's value from its selected row, and else from its text.
    void theDriveListIsHeardByTheChosenVolume() {
        auto* drives = harness_->Form->findChild<QComboBox*>("Drive1");
        QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(drives);
        QVERIFY(!drives->currentText().isEmpty());
        QCOMPARE(heard->text(QAccessible::Value), drives->currentText());
        // This pointer is null for a control that offers no text, hence the check before it is
        // used.
        QAccessibleTextInterface* text = heard->textInterface();
        QVERIFY(text);
        QCOMPARE(text->text(0, text->characterCount()), drives->currentText());
    }

    // The option deletes the user's files: off is said as plainly as on.
    void theDeleteOptionIsHeardOnAndOff() {
        auto* option = harness_->Form->findChild<QAction*>("mnuDelFiles");
        auto* options = harness_->Form->findChild<QMenu*>("mnuopts");
        // As a screen reader finds it: an item of its menu.
        QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(options)->child(
            static_cast<int>(options->actions().indexOf(option)));
        // The item was found by the action's position in the menu, so this relies on the menu's
        // accessible children running in step with its actions.
        QVERIFY(heard);
        // Both states are set here, so the one the option starts in does not matter. It is left
        // switched on, which a test added after this one would meet.
        for (const bool on : {false, true}) {
            option->setChecked(on);
            QCOMPARE(heard->role(), QAccessible::MenuItem);
            QCOMPARE(heard->text(QAccessible::Name), "Delete Files after combining");
            QVERIFY(heard->state().checkable);
            QCOMPARE(heard->state().checked, on);
            // The description is empty when the option is on and speaks only when it is off; the
            // name is the same in both.
            QCOMPARE(heard->text(QAccessible::Description), on ? "" : "not checked");
        }
    }

  private:
    // Makes a small combined file from the guide and opens the contents window on it. CombineFiles
    // has to run first, because ListFiles and LookAtDestination are then given the path of the
    // file it writes.
    QWidget* Contents() {
        const std::string folder = QFile::encodeName(program_.path()).toStdString();
        modBinary::CombineFiles({folder}, folder + "/pack.kvn", {"\\readme.txt"}, false);
        const std::string combined = folder + "/pack.kvn";
        return new frmContents(
            *harness_->Form, QByteArray::fromStdString(combined), modBinary::ListFiles(combined),
            modBinary::LookAtDestination(combined, folder, {}, {}), program_.path(), folders_);
    }

    // Members are destroyed in reverse order, so the folder, declared first, is removed only after
    // the harness and the help window that were given its path.
    QTemporaryDir program_;
    QStringList folderAnswers_;
    QStringList folderStarts_;
    // Stands after the two lists because members are initialised in the order they are declared,
    // and the chooser is built from both.
    AnsweredFolderChooser folders_{folderAnswers_, folderStarts_};
    std::unique_ptr<MainWindowHarness> harness_;
    std::unique_ptr<frmHelp> help_;
    std::map<QString, QWidget*> windows_;
};

QTEST_MAIN(AccessibleControlsTest)
#include "test_accessible_controls.moc"
