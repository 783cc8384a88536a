#include "PassingNote.h"

#include <QStringList>

#include "AccessibleRole.h"
#include "WrappedToolTips.h"

namespace {

// The lines that fit the note's height, the last one cut with an ellipsis when more follow.
QString FittedText(const QLabel& label, const QString& text) {
    const QFontMetrics metrics = label.fontMetrics();
    QStringList lines = WrappedLines(text, label.font(), label.width()).split('\n');
    const auto room = std::max<qsizetype>(1, label.height() / metrics.lineSpacing());
    if (lines.size() > room) {
        lines.resize(room);
        lines.back() = metrics.elidedText(lines.back() + "\u2026", Qt::ElideRight, label.width());
    }
    return lines.join('\n');
}

}  // namespace

PassingNote::PassingNote(QWidget* parent, std::chrono::milliseconds shownFor) : QLabel(parent) {
    SetAccessibleRole(*this, QAccessible::Notification);
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
    WrappedToolTips::Install(*this);
    passing_.setSingleShot(true);
    passing_.setInterval(shownFor);
    connect(&passing_, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void PassingNote::Say(const QString& text, const QString& whole) {
    // Shown anew, so that a screen reader hears a second note like the first.
    hide();
    setText(FittedText(*this, text));
    setAccessibleName(text);
    setAccessibleDescription(whole);
    setToolTip(whole);
    show();
    PassUnlessHeld();
}

void PassingNote::Accompany(QWidget& companion) {
    companion_ = &companion;
    companion.installEventFilter(this);
}

void PassingNote::enterEvent(QEnterEvent* event) {
    passing_.stop();
    QLabel::enterEvent(event);
}

void PassingNote::leaveEvent(QEvent* event) {
    PassOnceSettled();
    QLabel::leaveEvent(event);
}

void PassingNote::hideEvent(QHideEvent* event) {
    passing_.stop();
    if (companion_) companion_->hide();
    QLabel::hideEvent(event);
}

bool PassingNote::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Enter:
        case QEvent::FocusIn:
            passing_.stop();
            break;
        case QEvent::Leave:
        case QEvent::FocusOut:
            PassOnceSettled();
            break;
        default:
            break;
    }
    return QLabel::eventFilter(watched, event);
}

bool PassingNote::Held() const {
    return underMouse() || (companion_ && (companion_->underMouse() || companion_->hasFocus()));
}

void PassingNote::PassUnlessHeld() {
    if (isVisible() && !Held()) passing_.start();
}

// The pointer or the focus may be leaving one for the other, which is told next.
void PassingNote::PassOnceSettled() {
    QMetaObject::invokeMethod(this, &PassingNote::PassUnlessHeld, Qt::QueuedConnection);
}
