/*
 * Gives a widget an accessible role of the caller's choice: SetAccessibleRole keeps the role in a
 * dynamic property, and a factory, installed once per process, reads it when Qt asks for the
 * widget's interface.
 */
#include "AccessibleRole.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>
#include <mutex>

namespace {

constexpr const char* RoleProperty = "korvanelAccessibleRole";

QAccessibleInterface* WidgetWithChosenRole(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    const QVariant role = widget->property(RoleProperty);
    // Null leaves a widget without a chosen role to Qt's other factories.
    if (!role.isValid()) return nullptr;
    return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

void SetAccessibleRole(QWidget& widget, QAccessible::Role role) {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(WidgetWithChosenRole); });
    widget.setProperty(RoleProperty, static_cast<int>(role));
}
