#include "DriveListBox.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QSignalBlocker>
#include <mutex>

#include "Volumes.h"

namespace {

// On Linux Qt names a drop-down by its current text, so that a screen reader
// would hear "/" and not what the list holds: this one goes by its accessible
// name, and its chosen drive is its value.
class AccessibleDriveList : public QAccessibleWidget {
  public:
    explicit AccessibleDriveList(QComboBox* list)
        : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Value ? List().currentText() : QAccessibleWidget::text(kind);
    }
    // The drop-down's rows, as Qt's own combo box gives them.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(List().view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child->object() == List().view() ? 0 : -1;
    }

  private:
    QComboBox& List() const { return *static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* AccessibleDriveListOf(const QString& className, QObject* object) {
    if (className != QLatin1String(DriveListBox::staticMetaObject.className())) return nullptr;
    return new AccessibleDriveList(static_cast<QComboBox*>(object));
}

}  // namespace

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent) {
    static std::once_flag accessible;
    std::call_once(accessible, [] { QAccessible::installFactory(AccessibleDriveListOf); });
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
