// How long a command runs before its progress dialog appears, so that one that
// ends at once shows none. Behind an interface so that tests pick the moment.
#pragma once

#include <functional>

class QObject;

class ProgressDelay {
  public:
    virtual ~ProgressDelay() = default;
    // Calls elapsed on the GUI thread once the delay is over, unless context is gone by then.
    virtual void Start(QObject& context, std::function<void()> elapsed) = 0;
};

// Half a second: long enough that most commands are done, short enough that
// the user never wonders whether anything is happening.
class QtProgressDelay : public ProgressDelay {
  public:
    void Start(QObject& context, std::function<void()> elapsed) override;
};
