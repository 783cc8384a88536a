// The About and Help windows as the main window's menu opens them.
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "MainWindowHarness.h"
#include "controls/RichTextBox.h"
#include "frmAbout.h"
#include "frmHelp.h"

namespace {

// A closed window is deleted once control is back in the event loop, long before
// the user can choose its menu item again.
void DeleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

template <typename Form>
QList<Form*> OpenWindows() {
    // Windows closed earlier may still await deletion; they go first, so that the list holds only
    // live ones.
    DeleteClosedWindows();
    QList<Form*> open;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Hidden windows are passed over, since an existing form that is not visible is not open
        // to the user.
        if (auto* form = qobject_cast<Form*>(widget); form && form->isVisible()) open.append(form);
    }
    return open;
}

template <typename Form>
void CloseTheWindow() {
    const auto open = OpenWindows<Form>();
    // Exactly one window must be open, or it would be unclear which to close.
    QCOMPARE(open.size(), 1);
    open.first()->close();
    DeleteClosedWindows();
}

QString ShownGuide() {
    const auto open = OpenWindows<frmHelp>();
    // Returns the count as text, so that a wrong number of windows appears in the caller's failed
    // comparison instead of a guide's text.
    if (open.size() != 1) return QString("%1 Help windows").arg(open.size());
    return open.first()->findChild<RichTextBox*>("rtbHelpText")->toPlainText();
}

template <typename Form>
void CheckOneWindowPerItem(const char* item) {
    QTemporaryDir folder;
    MainWindowHarness harness(folder.path());
    harness.Form->show();
    harness.Choose(item);
    const auto first = OpenWindows<Form>();
    QCOMPARE(first.size(), 1);
    harness.Choose(item);
    harness.Choose(item);
    // Compares pointers, not just the count: choosing the item again must keep the very same
    // window, not replace it with a new one.
    QCOMPARE(OpenWindows<Form>(), first);

    CloseTheWindow<Form>();
    QCOMPARE(OpenWindows<Form>().size(), 0);
    // After closing, the item must open a window again, which would fail if the main window still
    // held on to the deleted one.
    harness.Choose(item);
    QCOMPARE(OpenWindows<Form>().size(), 1);
}

}  // namespace

class SecondaryWindowMenuTest : public QObject {
    Q_OBJECT
  private slots:
    // A failed check leaves windows open that the next test would count.
    void cleanup() {
        for (QWidget* widget : QApplication::topLevelWidgets()) widget->close();
        // Closing alone leaves the deletions pending; they are carried out here, before the next
        // test begins.
        DeleteClosedWindows();
    }

    void oneAboutWindowHoweverOftenChosen() { CheckOneWindowPerItem<frmAbout>("mnuAbout"); }

    // Brought forward is seen: a minimised window comes back, and Esc closes
    // each, as a dialog; each names itself to a task bar by its caption.
    void aSecondaryWindowComesBackAndEscClosesIt_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::newRow("About") << "mnuAbout"
                               << "About Dalvorin";
        QTest::newRow("Help") << "mnuHelp"
                              << "Korvanel Help";
    }
    void aSecondaryWindowComesBackAndEscClosesIt() {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        QTemporaryDir folder;
        MainWindowHarness harness(folder.path());
        harness.Form->show();
        harness.Choose(item.toLatin1().constData());
        QWidget* form = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->windowTitle() == caption) form = widget;
        QVERIFY(form);
        QCOMPARE(form->windowIconText(), caption);
        QVERIFY(!form->windowIcon().isNull());
        form->showMinimized();
        QVERIFY(form->isMinimized());

        harness.Choose(item.toLatin1().constData());

        QVERIFY(!form->isMinimized());
        QVERIFY(form->isVisible());
        QTest::keyClick(form, Qt::Key_Escape);
        QVERIFY(!form->isVisible());
    }

    // What keeps the program running after Exit is in sight.
    void exitBringsBackAMinimisedSecondaryWindow() {
        QTemporaryDir folder;
        MainWindowHarness harness(folder.path());
        harness.Form->show();
        harness.Choose("mnuAbout");
        const auto open = OpenWindows<frmAbout>();
        QCOMPARE(open.size(), 1);
        open.first()->showMinimized();

        harness.Choose("mnuExit");

        QVERIFY(!harness.Form->isVisible());
        QVERIFY(open.first()->isVisible());
        QVERIFY(!open.first()->isMinimized());
    }

    // The guide has a caret that the keys move, from its start to its end and back.
    void theGuideIsReadWithTheKeys() {
        QTemporaryDir folder;
        WriteFile(folder.filePath("readme.txt"), "first line\nsecond line\nlast line");
        MainWindowHarness harness(folder.path());
        harness.Form->show();
        harness.Choose("mnuHelp");
        const auto open = OpenWindows<frmHelp>();
        QCOMPARE(open.size(), 1);
        auto* guide = open.first()->findChild<RichTextBox*>("rtbHelpText");
        guide->setFocus();

        QTest::keyClick(guide, Qt::Key_End, Qt::ControlModifier);
        QVERIFY(guide->textCursor().atEnd());
        QTest::keyClick(guide, Qt::Key_Home, Qt::ControlModifier);
        QVERIFY(guide->textCursor().atStart());
        QTest::keyClick(guide, Qt::Key_Down);
        QCOMPARE(guide->textCursor().blockNumber(), 1);
        QVERIFY(guide->isReadOnly());
    }

    void oneHelpWindowHoweverOftenChosen() { CheckOneWindowPerItem<frmHelp>("mnuHelp"); }

    void helpShowsTheEditedGuideOnlyAfterItWasClosed() {
        QTemporaryDir folder;
        // The harness gets the same folder as its program folder, and Help reads its guide from
        // there.
        const QString guide = folder.filePath("readme.txt");
        WriteFile(guide, "first text");
        MainWindowHarness harness(folder.path());
        harness.Form->show();
        harness.Choose("mnuHelp");
        QCOMPARE(ShownGuide(), QString("first text"));

        WriteFile(guide, "edited text");
        harness.Choose("mnuHelp");
        // Choosing Help while it is open does not read the file again, so the text stays as it was
        // when the window opened.
        QCOMPARE(ShownGuide(), QString("first text"));

        CloseTheWindow<frmHelp>();
        harness.Choose("mnuHelp");
        // The first window is gone, so this one is new and reads the guide afresh.
        QCOMPARE(ShownGuide(), QString("edited text"));
    }
};

QTEST_MAIN(SecondaryWindowMenuTest)
#include "test_frmAbout_frmHelp_menu.moc"
