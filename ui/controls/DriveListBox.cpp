#include "DriveListBox.h"

#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStringList>

namespace {

QStringList MountedRoots() {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady()) roots.append(volume.rootPath());
    roots.sort();
    roots.removeDuplicates();
    return roots;
}

}  // namespace

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent) {
    addItems(MountedRoots());
    connect(this, &QComboBox::currentIndexChanged, this, &DriveListBox::changed);
}

QString DriveListBox::drive() const { return currentText(); }

void DriveListBox::setDrive(const QString& path) {
    const QString root = QStorageInfo(path).rootPath();
    if (root.isEmpty()) return;  // no such path: keep the volume shown
    const QSignalBlocker quiet(this);
    int row = findText(root);
    if (row < 0) {
        addItem(root);  // mounted since the list was made
        row = count() - 1;
    }
    setCurrentIndex(row);
}
