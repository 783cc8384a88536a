// SIGINT, SIGTERM and SIGHUP (on Windows, the console's Ctrl+C, Ctrl+Break and
// close), heard on the GUI thread as a request to stop, for a run with no window
// to close: Extract Here stops as korvanel-cli does.
#pragma once

#include <QObject>
#include <memory>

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
    // On the GUI thread.
    void Hear(int signal);

    struct Watch;  // the system's side
    std::unique_ptr<Watch> watch_;
    int first_ = 0;
};
