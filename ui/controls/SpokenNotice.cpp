#include "SpokenNotice.h"

#include <QPointer>
#include <QWidget>
#include <utility>

namespace {

class AccessibleNotice : public QAccessibleInterface {
  public:
    AccessibleNotice(QWidget& widget, QString text) : widget_(&widget), text_(std::move(text)) {}

    bool isValid() const override { return !widget_.isNull(); }
    // None: an event for an object stands for that object's own interface.
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(widget_->window());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? text_ : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }

  private:
    QPointer<QWidget> widget_;
    QString text_;
};

}  // namespace

SpokenNotice::SpokenNotice(QWidget& widget) : widget_(widget) {}

SpokenNotice::~SpokenNotice() { Withdraw(); }

void SpokenNotice::Say(const QString& text) {
    if (!QAccessible::isActive()) return;
    Withdraw();
    auto* notice = new AccessibleNotice(widget_, text);
    said_ = QAccessible::registerAccessibleInterface(notice);
    QAccessibleEvent shown(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

void SpokenNotice::Withdraw() {
    if (said_ != 0) QAccessible::deleteAccessibleInterface(said_);
    said_ = 0;
}
