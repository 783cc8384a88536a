/*
 * Gives marked menu actions an accessible interface of their own. HearCheckedOrNot sets a property
 * on the action and installs a factory; when Qt later asks for an object's interface, the factory
 * answers for a marked action that sits in a menu and returns null otherwise, which leaves the
 * object to Qt's other factories. The interface stores no state but its pointers: it reads the
 * live menu and action on each call, so a toggled or renamed item needs no update here.
 */
#include "CheckableMenuItem.h"

#include <QAccessible>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QVariant>
#include <mutex>

namespace {

constexpr const char* HeardProperty = "korvanelHearCheckedOrNot";

// "&&" shows one "&"; any other "&" marks the mnemonic.
QString WithoutMnemonic(QString text) {
    // Searching on from at + 1 steps over the character after the removed mark, so the second "&"
    // of a pair stays: "A&&B" becomes "A&B", and "&Wrap" becomes "Wrap".
    for (qsizetype at = text.indexOf('&'); at >= 0; at = text.indexOf('&', at + 1))
        text.remove(at, 1);
    return text;
}

// A menu item as Qt's own, whose interface is Qt's private, with a description
// that says "not checked" while the item is not: Orca speaks a menu item's
// description after its name and the state it knows.
class AccessibleCheckableItem : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    AccessibleCheckableItem(QMenu& menu, QAction& item) : menu_(&menu), item_(&item) {}

    // Both pointers turn null when their object is destroyed. state, text and rect use them
    // without a check, so a caller has to ask isValid first.
    bool isValid() const override { return menu_ && item_; }
    QObject* object() const override { return item_; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(menu_);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }

    QAccessible::State state() const override {
        QAccessible::State state;
        // An item of a closed menu counts as invisible even if the action itself is visible.
        state.invisible = !menu_->isVisible() || !item_->isVisible();
        state.focused = menu_->activeAction() == item_;
        state.disabled = !item_->isEnabled();
        state.checkable = item_->isCheckable();
        state.checked = item_->isChecked();
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
            case QAccessible::Name:
                return WithoutMnemonic(item_->text());
            case QAccessible::Description:
                return item_->isCheckable() && !item_->isChecked() ? QStringLiteral("not checked")
                                                                   : QString();
            case QAccessible::Accelerator:
                // The mnemonic is read from the text with its mark still in: "&Wrap" gives Alt+W.
                return QKeySequence::mnemonic(item_->text()).toString(QKeySequence::NativeText);
            default:
                return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        // actionGeometry is relative to the menu, while an accessible rectangle is in screen
        // coordinates.
        return menu_->actionGeometry(item_).translated(menu_->mapToGlobal(QPoint(0, 0)));
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && item_->isEnabled()) item_->trigger();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    QPointer<QMenu> menu_;
    QPointer<QAction> item_;
};

QMenu* MenuOf(const QAction& item) {
    // An action can belong to several widgets, such as a tool bar and a menu; the first menu found
    // serves as parent and gives the position.
    for (QObject* owner : item.associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(owner)) return menu;
    return nullptr;
}

QAccessibleInterface* CheckableItemOf(const QString&, QObject* object) {
    auto* item = qobject_cast<QAction*>(object);
    // Qt offers the factory objects of all kinds, and an unset property reads as false, so
    // unmarked actions stop here.
    if (!item || !item->property(HeardProperty).toBool()) return nullptr;
    QMenu* menu = MenuOf(*item);
    // The menu is looked up at this moment: the action must already be in it when its interface is
    // first asked for.
    return menu ? new AccessibleCheckableItem(*menu, *item) : nullptr;
}

}  // namespace

void HearCheckedOrNot(QAction& item) {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(CheckableItemOf); });
    item.setProperty(HeardProperty, true);
}
