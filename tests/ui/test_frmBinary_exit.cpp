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
        QTimer stuck;  // a guard, should the last window's close not end the program
        stuck.setSingleShot(true);
        connect(&stuck, &QTimer::timeout, qApp, &QCoreApplication::quit);
        stuck.start(10000);

        QApplication::exec();

        QVERIFY(runningAfterExit);
        QVERIFY(helpClosed);
        QVERIFY(stuck.isActive());
        QVERIFY(!harness.Form->isVisible());
    }
};

QTEST_MAIN(ExitTest)
#include "test_frmBinary_exit.moc"
