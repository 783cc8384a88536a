#include "MessageBox.h"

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

// Qt would wrap wherever the Unicode rules let it, after the "/" of a path too.
// Wrapped here first, narrow enough that Qt leaves it so; the breaks are line
// separators, so that taking them out gives back the text as it was.
void SetWrappedText(QMessageBox& box, const QString& text) {
    const int limit = std::min(box.screen()->availableGeometry().width() / 2, QtWrapsBeyond);
    // The rest of the limit is the icon's and the margins'.
    box.setTextFormat(Qt::PlainText);
    box.setText(WrappedLines(text, box.font(), limit * 3 / 4, QChar::LineSeparator));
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
    SetWrappedText(box, text);
    box.exec();
}

// Every question asks before something that may cost the user data, so the
// safe answer is the one Enter and Esc give.
bool QtMessageBox::AskYesNo(QWidget& owner, const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::Warning, title, {}, QMessageBox::Yes | QMessageBox::No, &owner);
    SetWrappedText(box, text);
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
    SetWrappedText(box, text);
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
