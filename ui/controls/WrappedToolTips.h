// Tooltips wrapped so that none is wider than the screen: a long name's end
// would otherwise lie beyond the screen's edge, where no one can read it.
#pragma once

#include <QChar>
#include <QFont>
#include <QObject>
#include <QString>

class QWidget;

class WrappedToolTips : public QObject {
  public:
    // Shows widget's tooltip, or for a list each row's, wrapped from now on.
    static void Install(QWidget& widget);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    using QObject::QObject;
};

// text broken into lines no wider than width in font, at spaces, and a word too
// long for a line (a long path) on lines of its own, each cut after the last
// "/" or "-" it holds, or where it is full when it holds neither: never after
// the first "/" of a path that would fit. Each break is lineBreak; nothing is
// left out, so taking the breaks out gives back text.
QString WrappedLines(const QString& text, const QFont& font, int width, QChar lineBreak = '\n');
