// Exit closes the main window only; another open window keeps the program running.
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "MainWindowHarness.h"
#include "frmHelp.h"

class ExitTest : public QObject {
    Q_OBJECT
  private slots:
    void exitWithHelpOpenEndsTheProgramOnlyWhenHelpCloses() {
        QTemporaryDir folder;
        MainWindowHarness harness(folder.path());
        harness.Form->show();
        harness.Choose("mnuHelp");
        frmHelp* help = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<frmHelp*>(window)) help = found;
        QVERIFY(help);

        bool runningAfterExit = false;
        bool helpClosed = false;
        QTimer::singleShot(0, [&] {
            harness.Choose("mnuExit");
            // A quit caused by Exit would end the loop before this runs.
            QTimer::singleShot(0, [&] {
                runningAfterExit = true;
                helpClosed = true;
                help->close();
            });
        });
        // Should the last window's close not end the program, this ends the loop
        // with a message rather than leave the test to ctest's timeout.
        bool gaveUp = false;
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, qApp, [&] {
            gaveUp = true;
            QCoreApplication::quit();
        });
        guard.start(WaitLimitMs);

        QApplication::exec();

        QVERIFY(runningAfterExit);
        QVERIFY(helpClosed);
        QVERIFY2(!gaveUp, "the program went on running after its last window closed");
        QVERIFY(!harness.Form->isVisible());
    }
};

QTEST_MAIN(ExitTest)
#include "test_frmBinary_exit.moc"
