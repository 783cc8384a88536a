#include "MessageBox.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "WrappedToolTips.h"
#include "modBinary.h"

namespace {

// A longer list would make a box taller than the screen.
constexpr std::size_t LinesShown = 10;

// The width beyond which QMessageBox wraps a text itself.
constexpr int QtWrapsBeyond = 500;

// What a box needs beside its text: its frame, the margins, the buttons, and
// the details when shown.
constexpr int Surroundings = 160;
constexpr int DetailsShown = 200;

qsizetype ScreenLines(const QString& wrappedLine) {
    return wrappedLine.count(QChar::LineSeparator) + 1;
}

// The lines of the text (each wrapped already) that a box may show and still
// fit Room lines of the screen: whole lines from the first on, then a sign that
// more follow, then the last paragraph, which asks the question or says what to do.
QStringList LinesThatFit(const QStringList& lines, qsizetype room) {
    qsizetype needed = 0;
    for (const QString& line : lines) needed += ScreenLines(line);
    if (needed <= room) return lines;
    const qsizetype lastParagraph = lines.lastIndexOf(QString()) + 1;
    QStringList fitted;
    qsizetype left = room - 2;  // for the sign and the blank line before the ending
    for (qsizetype i = lastParagraph; i < lines.size(); ++i) left -= ScreenLines(lines[i]);
    for (qsizetype i = 0; i < lastParagraph && ScreenLines(lines[i]) <= left; ++i) {
        fitted.append(lines[i]);
        left -= ScreenLines(lines[i]);
    }
    fitted.append("\u2026 (Show Details\u2026 shows all of it)");
    fitted.append(QString());
    return fitted + lines.mid(lastParagraph);
}

// Speech pauses at punctuation, not at a line's end: a line that ends in none
// would run into the next.
bool EndsInPunctuation(const QString& line) {
    return QStringLiteral(".,:;?!\u2026").contains(line.back());
}

// What a screen reader hears of the lines a box shows: the breaks that wrapping
// put in taken out, and each line ending in punctuation.
QString HeardLines(const QStringList& shownLines) {
    QStringList heard;
    for (QString line : shownLines) {
        line.remove(QChar::LineSeparator);
        if (!line.isEmpty() && !EndsInPunctuation(line)) line += '.';
        heard.append(line);
    }
    return heard.join('\n');
}

// Qt would wrap wherever the Unicode rules let it, after the "/" of a path too.
// Wrapped here first, narrow enough that Qt leaves it so; the breaks are line
// separators, so that taking them out gives back the text as it was. A text
// too long for the screen is cut, and all of it goes into the details.
void SetFittedText(QMessageBox& box, const QString& text, QString details) {
    const QRect screen = box.screen()->availableGeometry();
    const int limit = std::min(screen.width() / 2, QtWrapsBeyond);
    // The rest of the limit is the icon's and the margins'.
    const QString wrapped = WrappedLines(text, box.font(), limit * 3 / 4, QChar::LineSeparator);
    const QStringList lines = wrapped.split('\n');
    const qsizetype room =
        (screen.height() - Surroundings - DetailsShown) / box.fontMetrics().lineSpacing();
    const QStringList fitted = LinesThatFit(lines, room);
    if (fitted != lines && details.isEmpty()) details = text;
    box.setTextFormat(Qt::PlainText);
    box.setText(fitted.join('\n'));
    // Qt's name for the label that shows the text.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        label->setAccessibleName(HeardLines(fitted));
    if (!details.isEmpty()) box.setDetailedText(details);
}

}  // namespace

QString ListedLines(QStringList items) {
    items.removeDuplicates();
    std::vector<std::string> lines;
    for (const QString& item : items) lines.push_back(item.toStdString());
    // The count of those left out takes the last line.
    const std::size_t shown = lines.size() <= LinesShown ? LinesShown : LinesShown - 1;
    return QString::fromStdString(modBinary::ListedUpTo(lines, modBinary::JoinedWithLines, shown));
}

void QtMessageBox::Show(QWidget& owner, const QString& text, const QString& title, Icon icon) {
    QMessageBox box(icon == Icon::Stop ? QMessageBox::Critical : QMessageBox::NoIcon, title, {},
                    QMessageBox::Ok, &owner);
    SetFittedText(box, text, {});
    box.exec();
}

// Every question asks before something that may cost the user data, so the
// safe answer is the one Enter and Esc give.
bool QtMessageBox::AskYesNo(QWidget& owner, const QString& text, const QString& title,
                            const QString& details) {
    QMessageBox box(QMessageBox::Warning, title, {}, QMessageBox::Yes | QMessageBox::No, &owner);
    SetFittedText(box, text, details);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// Keeping the file there is the default, so that Enter never loses a file and,
// pressed for each question in turn, keeps them all; Esc and the close box stop
// the extract before anything is written.
MessageBox::ReplaceAnswer QtMessageBox::AskReplace(QWidget& owner, const QString& text,
                                                   const QString& title) {
    QMessageBox box(QMessageBox::Warning, title, {}, QMessageBox::NoButton, &owner);
    SetFittedText(box, text, {});
    // Action buttons keep the order they are added in, whatever the desktop's button order.
    const std::pair<QAbstractButton*, ReplaceAnswer> answers[] = {
        {box.addButton("&Replace", QMessageBox::ActionRole), ReplaceAnswer::Replace},
        {box.addButton("Replace &all", QMessageBox::ActionRole), ReplaceAnswer::ReplaceAll},
        {box.addButton("&Keep existing", QMessageBox::ActionRole), ReplaceAnswer::KeepExisting},
        {box.addButton(QMessageBox::Cancel), ReplaceAnswer::Cancel},
    };
    box.setDefaultButton(static_cast<QPushButton*>(answers[2].first));
    box.setEscapeButton(answers[3].first);
    box.exec();
    for (const auto& [button, answer] : answers)
        if (box.clickedButton() == button) return answer;
    return ReplaceAnswer::Cancel;
}
