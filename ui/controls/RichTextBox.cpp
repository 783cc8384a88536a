#include "RichTextBox.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <string>

#include "modBinary.h"

namespace {

// UTF-8 where the whole text is valid UTF-8; otherwise Windows-1252, the
// character set of older guides, in which every byte is a character.
QString DecodedText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    return QString::fromStdString(modBinary::DecodeWindows1252(bytes.toStdString()));
}

}  // namespace

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setAcceptRichText(false);
    // A caret the keys move, so that Ctrl+Home, Ctrl+End and the arrows go
    // through the guide, and a screen reader reads what they reach.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

std::optional<QString> RichTextBox::LoadFile(const QString& path) {
    // QFile gives no reason when asked to open a folder.
    if (QFileInfo(path).isDir()) return QStringLiteral("Is a directory");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return file.errorString();
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) return file.errorString();
    setPlainText(DecodedText(content));
    return std::nullopt;
}
