// The window opens while a mounted volume does not answer (its FUSE server is
// stopped), and its drive list says so. Run by the hung tier, which makes the
// mount and names its root in KORVANEL_HUNG_MOUNT; a run without one fails.
#include <QTest>

#include "WindowTestCase.h"
#include "controls/DriveListBox.h"

class WindowBesideAHungMount : public WindowTestCase {
    Q_OBJECT
  private slots:
    void init() { OpenWindow(*NewFolder()); }
    void cleanup() { CloseWindow(); }

    void opensAndListsTheVolumeAsNotAnswering() {
        const QString hung = qEnvironmentVariable("KORVANEL_HUNG_MOUNT");
        QVERIFY2(!hung.isEmpty(), "KORVANEL_HUNG_MOUNT names no mount");
        const auto& drives = *harness_->Form->findChild<DriveListBox*>("Drive1");
        QStringList shown;
        for (int row = 0; row < drives.count(); ++row) shown.append(drives.itemText(row));
        QVERIFY2(shown.contains(hung + " (not answering)"), qPrintable(shown.join(", ")));
        QVERIFY(harness_->Messages.empty());
    }
};

QTEST_MAIN(WindowBesideAHungMount)
#include "window_beside_a_hung_mount.moc"
