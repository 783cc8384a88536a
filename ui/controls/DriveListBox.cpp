#include "DriveListBox.h"

#include <QSignalBlocker>

#include "Volumes.h"

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent) {
    addItems(BrowsableVolumeRoots());
    connect(this, &QComboBox::currentIndexChanged, this, &DriveListBox::changed);
}

QString DriveListBox::drive() const { return currentText(); }

void DriveListBox::setDrive(const QString& path) {
    const QString root = BrowsedVolumeRoot(path);
    const QSignalBlocker quiet(this);
    int row = findText(root);
    if (row < 0) {
        addItem(root);  // mounted since the list was made
        row = count() - 1;
    }
    setCurrentIndex(row);
}
