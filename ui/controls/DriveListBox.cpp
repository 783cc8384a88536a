#include "DriveListBox.h"

#include <QSignalBlocker>

#include "AccessibleDriveList.h"
#include "Volumes.h"

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent) {
    MakeDriveListsAccessible();
    for (const BrowsableVolume& volume : BrowsableVolumes())
        addItem(volume.NotAnswering ? tr("%1 (not answering)").arg(volume.Root) : volume.Root,
                volume.Root);
    connect(this, &QComboBox::currentIndexChanged, this, &DriveListBox::changed);
}

// A row shows its root, or says beside it that the volume does not answer.
QString DriveListBox::drive() const {
    const QVariant root = currentData();
    return root.isValid() ? root.toString() : currentText();
}

void DriveListBox::setDrive(const QString& path) {
    const QString root = BrowsedVolumeRoot(path);
    const QSignalBlocker quiet(this);
    int row = findData(root);
    if (row < 0) {
        addItem(root, root);  // mounted since the list was made
        row = count() - 1;
    }
    setCurrentIndex(row);
}
