#include "WrappedToolTips.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QScreen>
#include <QStringList>
#include <QTextDocument>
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

namespace {

// Where a piece of a word that holds Fit characters ends best: after its last
// "/" or "-", so that a path breaks between its folders and a name between its
// parts; only a piece without either is cut where the line is full.
qsizetype PieceEnd(const QString& word, qsizetype fit) {
    for (qsizetype end = fit; end > 1; --end)
        if (word[end - 1] == '/' || word[end - 1] == '-') return end;
    if (fit > 1 && word[fit - 1].isHighSurrogate()) --fit;  // a character stays whole
    return fit;
}

// Pieces of a word too long for a line, each as long as a line holds, or ending
// before that where it breaks best.
QStringList CutToWidth(QString word, const QFontMetrics& metrics, int width) {
    QStringList pieces;
    while (word.size() > 1 && metrics.horizontalAdvance(word) > width) {
        qsizetype fit = 1;
        while (fit + 1 < word.size() && metrics.horizontalAdvance(word.left(fit + 1)) <= width)
            ++fit;
        const qsizetype end = PieceEnd(word, fit);
        pieces.append(word.left(end));
        word.remove(0, end);
    }
    pieces.append(word);
    return pieces;
}

// A line ends at a space, which it keeps; a word too long for a line starts one.
QStringList WrappedParagraph(const QString& paragraph, const QFontMetrics& metrics, int width) {
    QStringList lines;
    QString line;
    bool started = false;
    for (const QString& word : paragraph.split(' ')) {
        if (started && metrics.horizontalAdvance(line + ' ' + word) <= width) {
            line += ' ' + word;
            continue;
        }
        if (started) lines.append(line + ' ');
        QStringList pieces = CutToWidth(word, metrics, width);
        line = pieces.takeLast();
        lines.append(pieces);
        started = true;
    }
    lines.append(line);
    return lines;
}

}  // namespace

QString WrappedLines(const QString& text, const QFont& font, int width, QChar lineBreak) {
    const QFontMetrics metrics(font);
    QStringList paragraphs;
    for (const QString& paragraph : text.split('\n'))
        paragraphs.append(WrappedParagraph(paragraph, metrics, width).join(lineBreak));
    return paragraphs.join('\n');
}
