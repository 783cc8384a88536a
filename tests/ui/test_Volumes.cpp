// Which mounted volumes the drive list offers.
#include <QTest>

#include "controls/Volumes.h"

class VolumesTest : public QObject {
    Q_OBJECT
  private slots:
    void offersTheVolumesAPersonBrowses_data() {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("offered");
        QTest::newRow("the root") << "/" << QByteArray("ext4") << true;
        // A container's root is an overlay, and it must be offered or the list would lack the root
        // there.
        QTest::newRow("the root in a container") << "/" << QByteArray("overlay") << true;
        QTest::newRow("home") << "/home" << QByteArray("btrfs") << true;
        QTest::newRow("a USB stick") << "/media/me/STICK" << QByteArray("vfat") << true;
        // Removable media mounted under /run/media are offered, although /run itself and the user
        // folders beneath it are not.
        QTest::newRow("a USB stick under /run")
            << "/run/media/me/STICK" << QByteArray("exfat") << true;
        QTest::newRow("a network share") << "/mnt/nas" << QByteArray("nfs4") << true;
        // The same type, tmpfs, is refused at /dev/shm and /run below, so the type alone cannot
        // decide.
        QTest::newRow("/tmp in memory") << "/tmp" << QByteArray("tmpfs") << true;
        QTest::newRow("proc") << "/proc" << QByteArray("proc") << false;
        // The type is autofs, not proc; the mount point beneath /proc is what marks it as a system
        // mount.
        QTest::newRow("binfmt_misc") << "/proc/sys/fs/binfmt_misc" << QByteArray("autofs") << false;
        QTest::newRow("sysfs") << "/sys" << QByteArray("sysfs") << false;
        QTest::newRow("a cgroup") << "/sys/fs/cgroup/cpu" << QByteArray("cgroup") << false;
        // The reverse case: the path lies outside /sys, so the type has to rule it out.
        QTest::newRow("cgroup2 elsewhere") << "/cgroup" << QByteArray("cgroup2") << false;
        QTest::newRow("shared memory") << "/dev/shm" << QByteArray("tmpfs") << false;
        QTest::newRow("/run") << "/run" << QByteArray("tmpfs") << false;
        QTest::newRow("a user's runtime folder")
            << "/run/user/1000" << QByteArray("tmpfs") << false;
        QTest::newRow("the desktop's virtual files")
            << "/run/user/1000/gvfs" << QByteArray("fuse.gvfsd-fuse") << false;
        QTest::newRow("a snap") << "/snap/core22/1033" << QByteArray("squashfs") << false;
    }
    void offersTheVolumesAPersonBrowses() {
        QFETCH(QString, root);
        QFETCH(QByteArray, type);
        QFETCH(bool, offered);
        // The answer depends on the two values passed in, so the test needs none of these volumes
        // mounted.
        QCOMPARE(IsBrowsableVolume(root, type), offered);
    }
};

QTEST_GUILESS_MAIN(VolumesTest)
#include "test_Volumes.moc"
