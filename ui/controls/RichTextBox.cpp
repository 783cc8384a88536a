#include "RichTextBox.h"

#include <QFile>
#include <QFileInfo>

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setAcceptRichText(false);
}

std::optional<QString> RichTextBox::LoadFile(const QString& path) {
    // QFile gives no reason when asked to open a folder.
    if (QFileInfo(path).isDir()) return QStringLiteral("Is a directory");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return file.errorString();
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) return file.errorString();
    setPlainText(QString::fromUtf8(content));
    return std::nullopt;
}
