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
    if (!underMouse()) passing_.start();
}

void PassingNote::enterEvent(QEnterEvent* event) {
    passing_.stop();
    QLabel::enterEvent(event);
}

void PassingNote::leaveEvent(QEvent* event) {
    if (isVisible()) passing_.start();
    QLabel::leaveEvent(event);
}
