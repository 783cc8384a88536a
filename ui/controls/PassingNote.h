// A short word in the window after something went well: no box to dismiss, no
// focus taken, gone by itself a while later. The whole of it shows on hover,
// and a screen reader hears it as a notification.
#pragma once

#include <QLabel>
#include <QPointer>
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
    // A control that goes with the note, such as its Open Folder button: it
    // hides when the note goes, and holds the note while it has the pointer or
    // the focus, so that it can be reached from the keyboard.
    void Accompany(QWidget& companion);

  protected:
    // The pointer on the note holds it, so that its tooltip can be read.
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool Held() const;
    void PassUnlessHeld();
    void PassOnceSettled();

    QTimer passing_;
    QPointer<QWidget> companion_;
};
