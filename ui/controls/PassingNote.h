// A short word in the window after something went well: no box to dismiss, no
// focus taken, gone by itself a while later. The whole of it shows on hover,
// and a screen reader hears it as a notification.
#pragma once

#include <QLabel>
#include <QString>
#include <QTimer>
#include <chrono>

class PassingNote : public QLabel {
  public:
    static constexpr std::chrono::milliseconds DefaultShownFor{8000};

    explicit PassingNote(QWidget* parent, std::chrono::milliseconds shownFor = DefaultShownFor);

    // Shows text, broken into lines that fit, and whole as its tooltip; a note
    // already shown gives way to it.
    void Say(const QString& text, const QString& whole);

  protected:
    // The pointer on the note holds it, so that its tooltip can be read.
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QTimer passing_;
};
