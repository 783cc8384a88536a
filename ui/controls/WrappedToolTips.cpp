#include "WrappedToolTips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QScreen>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <QToolTip>

namespace {

// Half the screen reads better than its whole width and still leaves few lines.
int LineWidth(const QWidget& widget) { return widget.screen()->availableGeometry().width() / 2; }

// Qt would take a name such as "<b>notes</b>" for markup; as markup, it shows as written.
QString AsShown(const QString& text) {
    if (!Qt::mightBeRichText(text)) return text;
    return "<p style=\"white-space:pre\">" + text.toHtmlEscaped().replace('\n', "<br>") + "</p>";
}

}  // namespace

void WrappedToolTips::Install(QWidget& widget) {
    auto* filter = new WrappedToolTips(&widget);
    if (auto* view = qobject_cast<QAbstractItemView*>(&widget)) {
        view->viewport()->installEventFilter(filter);
    } else {
        widget.installEventFilter(filter);
    }
}

bool WrappedToolTips::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip) return false;
    auto& widget = static_cast<QWidget&>(*watched);
    const auto& help = static_cast<const QHelpEvent&>(*event);
    QString text = widget.toolTip();
    QRect area = widget.rect();
    if (auto* view = qobject_cast<QAbstractItemView*>(parent())) {
        const QModelIndex row = view->indexAt(help.pos());
        text = row.data(Qt::ToolTipRole).toString();
        area = view->visualRect(row);
    }
    if (text.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(help.globalPos(),
                           AsShown(WrappedLines(text, QToolTip::font(), LineWidth(widget))),
                           &widget, area);
    }
    return true;
}

QString WrappedLines(const QString& text, const QFont& font, int width) {
    QStringList lines;
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& paragraph : text.split('\n')) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(wrapping);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines.append(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
    }
    return lines.join('\n');
}
