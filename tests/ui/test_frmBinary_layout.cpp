// The main window as it opens: its frame, controls, fonts, menu and starting folder.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "MainWindowHarness.h"
#include "Twips.h"
#include "controls/DirListBox.h"
#include "controls/DriveListBox.h"
#include "controls/FileListBox.h"

namespace {

// The caption as it reads: the "&" before a letter only underlines it on Alt.
QString Caption(const QAction& action) { return QString(action.text()).remove('&'); }

// The list's entry for the volume that holds path: its root mount, or the one the
// folder lies deepest within, since the list leaves out volumes such as /dev/shm.
QString DeepestListedRootOf(const QComboBox& drives, const QString& path) {
    // Stays empty if no entry holds the path.
    QString deepest;
    for (int row = 0; row < drives.count(); ++row) {
        const QString root = drives.itemText(row);
        // The slash keeps a root from matching a longer name: /home holds /home/x but not
        // /homework. The root / already ends in one, and adding another would make // and match
        // nothing.
        const bool holds = path == root || path.startsWith(root.endsWith('/') ? root : root + '/');
        // Several roots can hold one path: for /home/x both / and /home do, and the longer one
        // wins whatever the order of the entries.
        if (holds && root.size() > deepest.size()) deepest = root;
    }
    return deepest;
}

}  // namespace

// Checks the main window against fixed numbers and texts. Each test gets a new window from init,
// and most of them read it without showing it; the one about the window frame shows it, since the
// menu bar takes its place then. The last test builds a second window of its own, because the
// starting folder is read while a window is being made.
class MainWindowLayoutTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        harness_ = std::make_unique<MainWindowHarness>(folder_.path());
        // A twip is 1/1440 inch, so at 96 dpi a pixel is 15 twips. At another density the same
        // twips give other pixels, and a skip in init passes over each test of this class. The
        // window must exist first, as the density is read from it.
        if (Twips::LogicalDpi(*harness_->Form) != 96.0)
            QSKIP("the rectangles below are for 96 dpi");
    }
    void cleanup() { harness_.reset(); }

    // The numbers are x, y, width and height. Dir1 and File1 start slightly above the client area,
    // at -1 and -2. File1 and List1 end at the same height: -2 + 227 and 0 + 225 are both 225.
    void eachControlSitsAtItsTwipsRectangle_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("pixels");
        QTest::newRow("Dir1") << "Dir1" << QRect(7, -1, 127, 201);
        QTest::newRow("Drive1") << "Drive1" << QRect(7, 203, 128, 21);
        QTest::newRow("File1") << "File1" << QRect(138, -2, 108, 227);
        QTest::newRow("cmdAdd") << "cmdAdd" << QRect(251, 16, 89, 24);
        QTest::newRow("cmdClear") << "cmdClear" << QRect(251, 42, 89, 24);
        QTest::newRow("cmdExtract") << "cmdExtract" << QRect(251, 69, 89, 25);
        QTest::newRow("cmdCombine") << "cmdCombine" << QRect(251, 96, 89, 25);
        QTest::newRow("List1") << "List1" << QRect(344, 0, 150, 225);
    }
    void eachControlSitsAtItsTwipsRectangle() {
        QFETCH(QString, control);
        QFETCH(QRect, pixels);
        const auto* widget = harness_->Form->findChild<QWidget*>(control);
        QVERIFY(widget);
        // Geometry is relative to the parent, so the numbers mean a place in the client area only
        // if the parent is the central widget.
        QCOMPARE(widget->parentWidget(), harness_->Form->centralWidget());
        QCOMPARE(widget->geometry(), pixels);
    }

    void windowIsFixedWithClientAreaBelowTheMenu() {
        frmBinary& form = *harness_->Form;
        form.show();
        // The height of the menu bar and the place of the area below it are settled once the
        // window is laid out on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(&form, WaitLimitMs));
        QCOMPARE(form.windowTitle(), QString("Korvanel"));
        // List1 ends at x 344 + 150 = 494 and y 225, which leaves 4 pixels to its right and 6
        // below.
        QCOMPARE(form.centralWidget()->size(), QSize(498, 231));
        QCOMPARE(form.centralWidget()->y(), form.menuBar()->height());
        // Equal smallest and largest sizes are what keeps the user from resizing the window.
        QCOMPARE(form.minimumSize(), form.maximumSize());
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        const QList<QSize> iconSizes = form.windowIcon().availableSizes();
        QVERIFY(iconSizes.contains(QSize(32, 32)));
        QVERIFY(iconSizes.contains(QSize(16, 16)));
    }

    void buttonsCarryTheirCaptionsInTheClassicBoldFont_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::newRow("cmdAdd") << "cmdAdd"
                                << "Add >>";
        QTest::newRow("cmdClear") << "cmdClear"
                                  << "Clear";
        QTest::newRow("cmdExtract") << "cmdExtract"
                                    << "Extract Files";
        QTest::newRow("cmdCombine") << "cmdCombine"
                                    << "Combine Files";
    }
    void buttonsCarryTheirCaptionsInTheClassicBoldFont() {
        QFETCH(QString, button);
        QFETCH(QString, caption);
        const auto* push = harness_->Form->findChild<QPushButton*>(button);
        QVERIFY(push);
        QCOMPARE(push->text(), caption);
        // This is the font asked for, which the system may not have. QFontInfo below tells what is
        // really used, so boldness is checked on both.
        const QFont font = push->font();
        QCOMPARE(font.families().value(0), QString("MS Sans Serif"));
        // 8.25 points are 11 pixels at 96 dpi. The number has an exact binary form, so it can be
        // compared directly.
        QCOMPARE(font.pointSizeF(), 8.25);
        QVERIFY(font.bold());
        QVERIFY(QFontInfo(font).bold());  // whichever family stands in is bold too
    }

    void menuBarHoldsOptionsAboutHelpAndExit() {
        QStringList captions;
        for (const QAction* action : harness_->Form->menuBar()->actions())
            captions.append(Caption(*action));
        // The order counts as well as the texts.
        QCOMPARE(captions, (QStringList{"Options", "About", "Help", "Exit"}));
        const auto* options = harness_->Form->findChild<QMenu*>("mnuopts");
        QVERIFY(options);
        // This also guards the next line: first() needs a list that is not empty.
        QCOMPARE(options->actions().size(), 1);
        const QAction* deleteOption = options->actions().first();
        QCOMPARE(deleteOption->objectName(), QString("mnuDelFiles"));
        QCOMPARE(Caption(*deleteOption), QString("Delete Files after combining"));
        QVERIFY(deleteOption->isCheckable());
        QVERIFY(deleteOption->isChecked());
    }

    void startsInTheCurrentFolderWithAnEmptySelection() {
        // Declared before the second window, so the folder is removed after that window is gone.
        QTemporaryDir start;
        WriteFile(QDir(start.path()).filePath("here.txt"), "x");
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(start.path()));
        MainWindowHarness fresh(folder_.path());
        // The current folder belongs to the whole process. It goes back before the first
        // comparison, since a failed one returns at once and would leave later tests in a folder
        // that is being removed.
        QDir::setCurrent(previous);
        // The system reports the current folder with symbolic links resolved, so the expected path
        // is resolved too; a temporary folder may lie behind a link.
        const QString startPath = QDir(start.path()).canonicalPath();
        QCOMPARE(fresh.Dir1().path(), startPath);
        QCOMPARE(fresh.File1().folder(), startPath);
        QCOMPARE(fresh.ListedFiles(), QStringList{"here.txt"});
        const auto* drives = fresh.Form->findChild<DriveListBox*>("Drive1");
        QCOMPARE(drives->drive(), DeepestListedRootOf(*drives, startPath));
        QCOMPARE(fresh.List1().count(), 0);
        QVERIFY(fresh.Messages.empty());
    }

  private:
    // One folder serves all the tests here. It stands before the harness so that it is destroyed
    // after it.
    QTemporaryDir folder_;
    std::unique_ptr<MainWindowHarness> harness_;
};

QTEST_MAIN(MainWindowLayoutTest)
#include "test_frmBinary_layout.moc"
