/*
 * Underlines the mnemonic letters of the widgets that use this style only while shown_ is set. An
 * event filter on the application keeps that flag: pressing Alt sets it; releasing Alt with no
 * popup open, a menu of this style hiding, or the application losing focus clears it. Each change
 * repaints those widgets, which then get their answer from styleHint.
 */
#include "MnemonicStyle.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

MnemonicStyle::MnemonicStyle() { QCoreApplication::instance()->installEventFilter(this); }

int MnemonicStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const {
    if (hint == SH_UnderlineShortcut) return shown_ ? 1 : 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

bool MnemonicStyle::eventFilter(QObject* watched, QEvent* event) {
    // The cast holds for key events alone, so call this only in the two key cases.
    const auto isAlt = [event] { return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt; };
    switch (event->type()) {
        case QEvent::KeyPress:
            if (isAlt()) ShowMnemonics(true);
            break;
        case QEvent::KeyRelease:
            // A menu opened with Alt and its letter goes on showing the letters of its items.
            if (isAlt() && !QApplication::activePopupWidget()) ShowMnemonics(false);
            break;
        case QEvent::Hide:
            if (qobject_cast<QMenu*>(watched) && static_cast<QWidget*>(watched)->style() == this)
                ShowMnemonics(false);
            break;
        case QEvent::ApplicationDeactivate:
            ShowMnemonics(false);
            break;
        default:
            break;
    }
    return QProxyStyle::eventFilter(watched, event);
}

void MnemonicStyle::ShowMnemonics(bool shown) {
    // A held Alt repeats its key press; this spares a repaint for each repeat.
    if (shown == shown_) return;
    shown_ = shown;
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->style() == this) widget->update();
}
