// The main window from the keyboard: keys in the lists, Alt letters and F1 in
// the menu, and a focus the user can see in every list.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "WindowTestCase.h"
#include "controls/DirListBox.h"
#include "controls/FileListBox.h"
#include "frmAbout.h"
#include "frmHelp.h"

namespace {

template <typename Form>
bool IsOpen() {
    // topLevelWidgets also returns windows that exist but are hidden, so the type alone would not
    // prove that one is open.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<Form*>(widget) && widget->isVisible()) return true;
    return false;
}

// Pixels that a user sees change: a clear step in brightness, not a tint.
int ClearlyChangedPixels(const QImage& before, const QImage& after) {
    // Both images must be the same size, since the second is read at the first one's coordinates.
    // qGray runs from 0 to 255: a pixel going from 240 to 170 changes by 70 and counts, one going
    // from 240 to 200 does not.
    int changed = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (std::abs(qGray(before.pixel(x, y)) - qGray(after.pixel(x, y))) >= 64) ++changed;
    return changed;
}

}  // namespace

// Sends keys and clicks to a shown, active window and compares the selection list, the form's
// FileNames() and the folders shown with what the row expects. Every test starts in the folder
// outer, which holds a.txt and b.txt and an empty folder inner. How a list got its focus matters
// throughout: Tab and Shift+Tab are expected to select a row, while a plain setFocus() leaves the
// selection as the test set it.
class KeyboardTest : public WindowTestCase {
    Q_OBJECT
  private slots:
    void init() {
        folder_ = NewFolder();
        // Makes both folders in one call. inner stays empty, for the test that needs a file list
        // without files.
        QVERIFY(QDir().mkpath(In(*folder_, "outer/inner")));
        WriteFile(In(*folder_, "outer/a.txt"), "a");
        WriteFile(In(*folder_, "outer/b.txt"), "b");
        OpenWindow(*folder_);
        // One level below the test folder, so that Backspace in the folder list has a known parent
        // to go to.
        harness_->Browse(In(*folder_, "outer"));
        harness_->Form->show();
        harness_->Form->activateWindow();
        // Without an active window no list would have the focus, and the focus tests would fail
        // for that reason alone.
        QVERIFY(QTest::qWaitForWindowActive(harness_->Form.get(), WaitLimitMs));
    }
    void cleanup() {
        // menuKeys leaves Help or About open. Still visible, they would make IsOpen true in the
        // next row.
        for (QWidget* widget : QApplication::topLevelWidgets()) widget->close();
        CloseWindow();
    }

    void keysInTheListsActOnThem_data() {
        QTest::addColumn<QStringList>("added");     // before the key, from outer
        QTest::addColumn<int>("selectedRow");       // in the selection list; -1 none
        QTest::addColumn<QString>("selectedFile");  // in the file list
        QTest::addColumn<QString>("list");          // that gets the key
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("rowsAfter");  // of the selection list
        QTest::addColumn<QString>("folderAfter");    // shown, under the test folder
        // a.txt is in the selection list already, so the new file must go to the end of it.
        QTest::newRow("Enter in the file list adds the selected file")
            << QStringList{"a.txt"} << -1 << "b.txt"
            << "File1" << int{Qt::Key_Return} << QStringList{"a.txt", "b.txt"} << "outer";
        // Key_Enter is the key on the number pad and Key_Return the main one; between them the two
        // rows cover both.
        QTest::newRow("Enter with no file selected adds nothing")
            << QStringList{} << -1 << QString() << "File1" << int{Qt::Key_Enter} << QStringList{}
            << "outer";
        // An empty folderAfter means the test folder itself. The rows picked from outer must
        // outlast the change of folder.
        QTest::newRow("Backspace in the folder list opens the parent folder")
            << QStringList{"a.txt"} << -1 << QString() << "Dir1" << int{Qt::Key_Backspace}
            << QStringList{"a.txt"} << "";
        // The same file may be listed twice. Taking row 1 out of a, b, a must leave both a.txt
        // rows, so the row has to be removed by its place and not by its name.
        QTest::newRow("Delete in the selection list takes the selected row off")
            << QStringList{"a.txt", "b.txt", "a.txt"} << 1 << QString() << "List1"
            << int{Qt::Key_Delete} << QStringList{"a.txt", "a.txt"} << "outer";
        QTest::newRow("Delete with no row selected takes nothing off")
            << QStringList{"a.txt"} << -1 << QString() << "List1" << int{Qt::Key_Delete}
            << QStringList{"a.txt"} << "outer";
    }
    void keysInTheListsActOnThem() {
        QFETCH(QStringList, added);
        QFETCH(int, selectedRow);
        QFETCH(QString, selectedFile);
        QFETCH(QString, list);
        QFETCH(int, key);
        QFETCH(QStringList, rowsAfter);
        QFETCH(QString, folderAfter);
        for (const QString& name : added) harness_->Add(name);
        // Done after the adding, which may leave a selection of its own in either list.
        harness_->File1().clearSelection();
        if (!selectedFile.isEmpty()) QVERIFY(harness_->File1().selectName(selectedFile));
        // clearSelection keeps the current row. With selectedRow at -1 the list can therefore have
        // a current row that is not selected, and Delete must leave that one alone.
        harness_->List1().clearSelection();
        if (selectedRow >= 0) harness_->List1().setCurrentRow(selectedRow);
        auto* target = harness_->Form->findChild<QWidget*>(list);
        QVERIFY(target);
        // Gives OtherFocusReason. With a Tab reason the list would select its current row, and the
        // rows about an empty selection would test nothing.
        target->setFocus();

        QTest::keyClick(target, static_cast<Qt::Key>(key));

        QCOMPARE(harness_->SelectionRows(), rowsAfter);
        // What the user sees and what would be combined must agree: the same files in the same
        // order, each with a backslash in front.
        std::vector<std::string> names;
        for (const QString& row : rowsAfter) names.push_back("\\" + row.toStdString());
        QCOMPARE(harness_->Form->FileNames(), names);
        // Names and paths belong together by index, so a row taken off must leave both lists.
        QCOMPARE(harness_->Form->FilePaths().size(), names.size());
        // An empty folderAfter can leave a slash at the end; cleanPath takes it off so that the
        // paths compare equal.
        const QString folder = QDir::cleanPath(In(*folder_, folderAfter));
        QCOMPARE(harness_->Dir1().path(), folder);
        QCOMPARE(harness_->File1().folder(), folder);
    }

    // The mouse adds as Enter does: a double-click on a file, never a single click.
    void aDoubleClickOnAFileAddsIt() {
        FileListBox& files = harness_->File1();
        // Row 1 is b.txt, since the list shows a.txt first.
        const QModelIndex second = files.model()->index(1, 0);
        const QPoint at = files.visualRect(second).center();

        QTest::mouseClick(files.viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(harness_->SelectionRows(), QStringList{});
        // A double-click is made of two presses, but the file must be added once.
        QTest::mouseDClick(files.viewport(), Qt::LeftButton, {}, at);

        QCOMPARE(harness_->SelectionRows(), QStringList{"b.txt"});
        QCOMPARE(harness_->Form->FileNames(), std::vector<std::string>{"\\b.txt"});
    }

    // After Delete the row that took the deleted one's place is selected, or the
    // new last row, so that Delete again takes that one off.
    void deleteAgainTakesOffTheRowThatTookItsPlace_data() {
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<int>("selectedRow");
        QTest::addColumn<QStringList>("rowsAfter");  // two presses of Delete later
        // Row 1 of a, b, b, a goes and leaves a, b, a with row 1 selected again; the second Delete
        // takes that b.txt and leaves a, a.
        QTest::newRow("from a middle row") << QStringList{"a.txt", "b.txt", "b.txt", "a.txt"} << 1
                                           << QStringList{"a.txt", "a.txt"};
        // Row 3 was the last, so after the first Delete row 2 must be selected; the second leaves
        // a, b.
        QTest::newRow("from the last row") << QStringList{"a.txt", "b.txt", "a.txt", "b.txt"} << 3
                                           << QStringList{"a.txt", "b.txt"};
        QTest::newRow("down to no row") << QStringList{"a.txt", "b.txt"} << 1 << QStringList{};
    }
    void deleteAgainTakesOffTheRowThatTookItsPlace() {
        QFETCH(QStringList, added);
        QFETCH(int, selectedRow);
        QFETCH(QStringList, rowsAfter);
        for (const QString& name : added) harness_->Add(name);
        // setCurrentRow selects the row as well. Nothing selects again between the two presses, so
        // the second one depends on what the first left selected.
        harness_->List1().setCurrentRow(selectedRow);
        harness_->List1().setFocus();

        QTest::keyClick(&harness_->List1(), Qt::Key_Delete);
        QTest::keyClick(&harness_->List1(), Qt::Key_Delete);

        QCOMPARE(harness_->SelectionRows(), rowsAfter);
    }

    void tabbingIntoAListSelectsItsCurrentRow_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("rowsAfter");  // of the selection list
        // The helper has added a.txt and b.txt already; the first file of the list, a.txt, comes
        // on as a third row.
        QTest::newRow("Enter in the file list adds its first file")
            << "File1" << int{Qt::Key_Return} << QStringList{"a.txt", "b.txt", "a.txt"};
        // Down must start from the first row to reach the second. If Tab had selected nothing,
        // Down might land on the first instead.
        QTest::newRow("Down then Enter in the file list adds its second file")
            << "File1" << int{Qt::Key_Down} << QStringList{"a.txt", "b.txt", "b.txt"};
        QTest::newRow("Delete in the selection list takes its first row off")
            << "List1" << int{Qt::Key_Delete} << QStringList{"b.txt"};
        QTest::newRow("Down then Delete in the selection list takes its second row off")
            << "List1" << int{Qt::Key_Down} << QStringList{"a.txt"};
    }
    void tabbingIntoAListSelectsItsCurrentRow() {
        QFETCH(QString, list);
        QFETCH(int, key);
        QFETCH(QStringList, rowsAfter);
        QWidget* target = ListWithNothingSelected(list);
        // Parks the focus on a button, because setFocus on a list that has the focus already sends
        // no focus event and would select nothing.
        harness_->Form->findChild<QPushButton*>("cmdClear")->setFocus();

        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, static_cast<Qt::Key>(key));
        // Down only moves the selection, so a second key shows where it went: Enter for the file
        // list, Delete for the selection list.
        if (key == Qt::Key_Down)
            QTest::keyClick(target, list == "File1" ? Qt::Key_Return : Qt::Key_Delete);

        QCOMPARE(harness_->SelectionRows(), rowsAfter);
    }

    // effect names the one thing that may happen; the test checks the other outcomes as well.
    void menuKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<QString>("effect");
        QTest::newRow("F1 opens Help") << int{Qt::Key_F1} << false << "Help";
        QTest::newRow("Alt+H opens Help") << int{Qt::Key_H} << true << "Help";
        QTest::newRow("Alt+A opens About") << int{Qt::Key_A} << true << "About";
        QTest::newRow("Alt+O opens Options") << int{Qt::Key_O} << true << "Options";
        QTest::newRow("Alt+X is Exit") << int{Qt::Key_X} << true << "closed";
    }
    void menuKeys() {
        QFETCH(int, key);
        QFETCH(bool, alt);
        QFETCH(QString, effect);
        frmBinary& form = *harness_->Form;
        QTest::keyClick(&form, static_cast<Qt::Key>(key), alt ? Qt::AltModifier : Qt::NoModifier);
        // Every outcome is compared in every row, so a key that opens Help and also closes the
        // window fails.
        QCOMPARE(IsOpen<frmHelp>(), effect == "Help");
        QCOMPARE(IsOpen<frmAbout>(), effect == "About");
        QCOMPARE(form.isVisible(), effect != "closed");
        auto* options = form.findChild<QMenu*>("mnuopts");
        // Holds in the other rows too: a menu left open by mistake would be the active popup.
        QCOMPARE(QApplication::activePopupWidget() == options, effect == "Options");
        if (effect != "Options") return;
        QTest::keyClick(options, Qt::Key_D);  // its one item, by its letter
        // The delete option is on at the start, so choosing it once turns it off.
        QVERIFY(!form.findChild<QAction*>("mnuDelFiles")->isChecked());
    }

    void menuLettersAreUnderlinedOnlyWhileAltIsHeld() {
        QMenuBar& bar = *harness_->Form->menuBar();
        const QImage plain = bar.grab().toImage();
        // Pressed without a release, so that the picture is taken while Alt is down.
        QTest::keyPress(harness_->Form.get(), Qt::Key_Alt, Qt::AltModifier);
        const QImage withAlt = bar.grab().toImage();
        QTest::keyRelease(harness_->Form.get(), Qt::Key_Alt, Qt::NoModifier);
        const QImage released = bar.grab().toImage();
        // An underline is a short, thin line, so a few pixels are enough here. After the release
        // the bar must match the first picture exactly.
        QVERIFY(ClearlyChangedPixels(plain, withAlt) >= 4);
        QCOMPARE(released, plain);
    }

    void theFocusCanBeSeenInEveryList_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("empty");
        // With rows or files in them, all three lists are tried; the two rows after this repeat it
        // for lists with nothing in them to mark.
        for (const char* list : {"Dir1", "File1", "List1"}) QTest::newRow(list) << list << false;
        QTest::newRow("File1, no files in the folder") << "File1" << true;
        QTest::newRow("List1, no rows") << "List1" << true;
    }
    void theFocusCanBeSeenInEveryList() {
        QFETCH(QString, list);
        QFETCH(bool, empty);
        if (empty) {
            // inner has no files, and nothing is added on this path, so both the file list and the
            // selection list are empty.
            harness_->Browse(In(*folder_, "outer/inner"));
        } else {
            harness_->Add("a.txt");
            harness_->Add("b.txt");
        }
        auto* target = harness_->Form->findChild<QWidget*>(list);
        // Takes the focus off the list, so that the first picture really shows it without.
        harness_->Form->findChild<QPushButton*>("cmdClear")->setFocus();
        const QImage unfocused = target->grab().toImage();
        // Comes in as Tab would, so the picture includes the row that Tab selects.
        target->setFocus(Qt::TabFocusReason);
        QVERIFY(target->hasFocus());
        const QImage focused = target->grab().toImage();
        const int changed = ClearlyChangedPixels(unfocused, focused);
        QVERIFY2(changed >= 20, qPrintable(QString("%1 pixels changed").arg(changed)));
    }

    // Shift+Tab from the control after a list comes into it as Tab does from the one before.
    void tabbingBackIntoAListSelectsItsCurrentRow_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("rowsAfter");  // of the selection list
        QTest::newRow("Enter in the file list adds its first file")
            << "File1" << int{Qt::Key_Return} << QStringList{"a.txt", "b.txt", "a.txt"};
        QTest::newRow("Delete in the selection list takes its first row off")
            << "List1" << int{Qt::Key_Delete} << QStringList{"b.txt"};
    }
    void tabbingBackIntoAListSelectsItsCurrentRow() {
        QFETCH(QString, list);
        QFETCH(int, key);
        QFETCH(QStringList, rowsAfter);
        QWidget* target = ListWithNothingSelected(list);
        QWidget* after = target->nextInFocusChain();
        // Skips what Tab would skip: controls that do not take it, are hidden or are disabled. The
        // chain is a ring and the list itself passes the test, so the loop ends.
        while (!(after->focusPolicy() & Qt::TabFocus) || !after->isVisible() || !after->isEnabled())
            after = after->nextInFocusChain();
        after->setFocus();

        // Shift+Tab reaches a Qt widget as Key_Backtab with Shift held, not as Key_Tab. The key is
        // sent to the control after the list, and Qt itself moves the focus.
        QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
        // Checked before the next key, which is sent straight to the list and could act there even
        // if the focus had gone elsewhere.
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, static_cast<Qt::Key>(key));

        QCOMPARE(harness_->SelectionRows(), rowsAfter);
    }

  private:
    // Two files listed, neither list with a current row; the list named list.
    QWidget* ListWithNothingSelected(const QString& list) {
        harness_->Add("a.txt");
        harness_->Add("b.txt");
        // An invalid index, like row -1 in the selection list, leaves no current row. Both come
        // after the adding, which could set one.
        harness_->File1().setCurrentIndex({});
        harness_->List1().setCurrentRow(-1);
        return harness_->Form->findChild<QWidget*>(list);
    }

    QTemporaryDir* folder_ = nullptr;
};

// Makes a QApplication for the run, which the windows need.
QTEST_MAIN(KeyboardTest)
#include "test_frmBinary_keyboard.moc"
