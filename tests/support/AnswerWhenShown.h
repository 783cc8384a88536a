// Answers every window of a type the moment it is shown, in its own event
// loop: a test drives a modal dialog without polling or sleeping.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <functional>
#include <utility>

// The answer is queued, so it runs inside the window's exec(), once its event loop is going.
template <class Window>
class AnswerWhenShown : public QObject {
  public:
    explicit AnswerWhenShown(std::function<void(Window&)> answer) : answer_(std::move(answer)) {
        qApp->installEventFilter(this);
    }
    int Shown() const { return shown_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = event->type() == QEvent::Show ? qobject_cast<Window*>(watched) : nullptr;
        if (window && window->isWindow()) {
            ++shown_;
            QMetaObject::invokeMethod(
                window, [this, window] { answer_(*window); }, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    std::function<void(Window&)> answer_;
    int shown_ = 0;
};
