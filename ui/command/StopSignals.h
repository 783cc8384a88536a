// SIGINT, SIGTERM and SIGHUP, heard on the GUI thread as a request to stop, for
// a run with no window to close: Extract Here stops as korvanel-cli does.
#pragma once

#include <QObject>

class QSocketNotifier;

class StopSignals : public QObject {
    Q_OBJECT
  public:
    // Takes the signals over for as long as it lives, one instance at a time.
    StopSignals();
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The first signal heard, 0 before any.
    int First() const;

  signals:
    void heard(int signal);

  private:
    void Read();

    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    int first_ = 0;
};
