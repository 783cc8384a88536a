// A read-only box that shows the content of a text file, with scroll bars
// when the text does not fit.
#pragma once

#include <QString>
#include <QTextEdit>
#include <optional>

class RichTextBox : public QTextEdit {
    Q_OBJECT
  public:
    explicit RichTextBox(QWidget* parent = nullptr);

    // Shows the file's text (UTF-8, or where it is not valid UTF-8,
    // Windows-1252). When the file cannot be read, the box is
    // left as it was and the reason is returned.
    std::optional<QString> LoadFile(const QString& path);
};
