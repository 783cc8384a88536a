#include "ShownText.h"

#include "NativePath.h"
#include "modBinary.h"

namespace {

constexpr char16_t LastC1 = 0x9F;

QString Escaped(const char* prefix, char16_t code, int digits) {
    return prefix + QString::number(code, 16).toUpper().rightJustified(digits, '0');
}

}  // namespace

QString ShownName(const QString& name) {
    QString shown;
    shown.reserve(name.size());
    for (const QChar c : name) {
        const char16_t code = c.unicode();
        if (code < 0x20 || (code >= 0x7F && code <= LastC1)) {
            shown += Escaped("\\x", code, 2);
        } else if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            shown += Escaped("\\u", code, 4);
        } else {
            shown += c;
        }
    }
    return shown;
}

QString ShownName(const QByteArray& native) { return ShownName(ShownPath(native)); }

QString ShownEngineMessage(const std::string& what) {
    const QString text = QString::fromStdString(what);
    const QString invalid = QString(modBinary::InvalidFileMessage) + '\n';
    if (text.startsWith(invalid)) return invalid + ShownName(text.mid(invalid.size()));
    return ShownName(text);
}
