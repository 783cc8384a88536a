#include "AccessibleDriveList.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <mutex>

#include "DriveListBox.h"

namespace {

// On Linux Qt names a drop-down by its current text, so that a screen reader
// would hear "/" and not what the list holds: this one goes by its accessible
// name, and its chosen drive is its value. Orca takes a drop-down's value from
// its selected row, which it finds only through a selection interface that
// Qt 6.4's AT-SPI bridge does not offer, and else from the drop-down's own
// text: the chosen drive is that text, read-only, without a caret.
class AccessibleDriveList : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit AccessibleDriveList(QComboBox* list)
        : QAccessibleWidget(list, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Value ? Chosen() : QAccessibleWidget::text(kind);
    }
    // The drop-down's rows, as Qt's own combo box gives them.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(List().view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child->object() == List().view() ? 0 : -1;
    }

    QString text(int startOffset, int endOffset) const override {
        return Chosen().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Chosen().size()); }
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}

  private:
    QComboBox& List() const { return *static_cast<QComboBox*>(widget()); }
    QString Chosen() const { return List().currentText(); }
};

QAccessibleInterface* AccessibleDriveListOf(const QString& className, QObject* object) {
    if (className != QLatin1String(DriveListBox::staticMetaObject.className())) return nullptr;
    return new AccessibleDriveList(static_cast<QComboBox*>(object));
}

}  // namespace

void MakeDriveListsAccessible() {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(AccessibleDriveListOf); });
}
