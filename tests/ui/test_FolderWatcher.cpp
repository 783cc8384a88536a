// A burst of changes in the open folder is told a short while after its first
// change, not once it ends: a folder that changes without end, as one that an
// extract keeps writing into, still shows what is there within the second.
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "MainWindowHarness.h"
#include "controls/FolderWatcher.h"

class FolderWatcherTest : public QObject {
    Q_OBJECT
  private slots:
    void aBurstWithoutEndIsToldWhileItGoesOn() {
        QTemporaryDir folder;
        FolderWatcher watcher;
        watcher.Watch(QFile::encodeName(folder.path()));
        QSignalSpy told(&watcher, &FolderWatcher::changed);
        int written = 0;
        QTimer burst;
        burst.setInterval(10);
        connect(&burst, &QTimer::timeout,
                [&] { WriteFile(In(folder, QString::number(written++)), "x"); });
        burst.start();

        QTRY_VERIFY_WITH_TIMEOUT(!told.isEmpty(), WaitLimitMs);
    }
};

QTEST_MAIN(FolderWatcherTest)
#include "test_FolderWatcher.moc"
