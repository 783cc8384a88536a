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

    virtual ~MessageBox() = default;
    // An OK button; returns once the user has dismissed the box.
    virtual void Show(QWidget& owner, const QString& text, const QString& title, Icon icon) = 0;
    // Yes and No, No the default; true when the user chose Yes. Details, when
    // given, are all of what Text lists in part, shown on request.
    virtual bool AskYesNo(QWidget& owner, const QString& text, const QString& title,
                          const QString& details = {}) = 0;
};

class QtMessageBox : public MessageBox {
  public:
    void Show(QWidget& owner, const QString& text, const QString& title, Icon icon) override;
    bool AskYesNo(QWidget& owner, const QString& text, const QString& title,
                  const QString& details = {}) override;
};
