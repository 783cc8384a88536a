// Message boxes, behind an interface so that tests can answer them. The real
// ones break a long text at its spaces, and a path only where it fills a line,
// and show it as plain text: names in it may look like markup.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Lines for a message, one an item: an item listed twice is told once, and a
// long list ends with how many more there are, so no box outgrows the screen.
QString ListedLines(QStringList items);

class MessageBox {
  public:
    enum class Icon { None, Stop };
    // For a file already where an extract would put one: this one, this one and
    // every other, neither, or nothing at all.
    enum class ReplaceAnswer { Replace, ReplaceAll, KeepExisting, Cancel };

    virtual ~MessageBox() = default;
    // An OK button; returns once the user has dismissed the box.
    virtual void Show(QWidget& owner, const QString& text, const QString& title, Icon icon) = 0;
    // Yes and No, No the default; true when the user chose Yes. Details, when
    // given, are all of what Text lists in part, shown on request.
    virtual bool AskYesNo(QWidget& owner, const QString& text, const QString& title,
                          const QString& details = {}) = 0;
    // Replace, Replace all, Keep existing and Cancel; Keep existing the default, Esc Cancel.
    virtual ReplaceAnswer AskReplace(QWidget& owner, const QString& text, const QString& title) = 0;
};

class QtMessageBox : public MessageBox {
  public:
    void Show(QWidget& owner, const QString& text, const QString& title, Icon icon) override;
    bool AskYesNo(QWidget& owner, const QString& text, const QString& title,
                  const QString& details = {}) override;
    ReplaceAnswer AskReplace(QWidget& owner, const QString& text, const QString& title) override;
};
