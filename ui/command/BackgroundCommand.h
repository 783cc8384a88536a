// Runs one engine command off the GUI thread, so that the program stays painted
// and responsive. Its window takes no input meanwhile; once the delay is over a
// progress dialog, modal for that window, shows how far it is and offers Cancel.
// Closing the window meanwhile asks it to stop.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "ProgressSummary.h"
#include "modBinary.h"

class ProgressDelay;
class ProgressDialog;
class ThreadStarter;
class QWidget;

// The system would not start the command's thread; nothing was done. Told
// like any failure of the command.
class CommandNotStartedError : public modBinary::Error {
  public:
    using modBinary::Error::Error;
};

class BackgroundCommand : public QObject, private modBinary::ProgressObserver {
    Q_OBJECT
  public:
    using Command = std::function<void(modBinary::ProgressObserver&)>;

    // title and verb name the dialog and start its label: "Combine Files", "Combining".
    BackgroundCommand(QWidget& owner, QString title, QString verb, ProgressDelay& delay,
                      ThreadStarter& threads);
    ~BackgroundCommand() override;

    // Returns once the command has ended, and throws what it threw: a
    // modBinary::StoppedError when it stopped on request, a CommandNotStartedError
    // when it could not start.
    void Run(const Command& command);
    // Asks the command to stop at its next check; Run still waits for it.
    void Stop();
    // The entries the command said, as it started, it would combine or extract.
    std::size_t EntryCount() const;

  private:
    // On the command's thread.
    void Started(std::int64_t TotalBytes, std::size_t EntryCount) override;
    void Progressed(const modBinary::Progress& Now) override;
    bool StopRequested() override;

    // On the GUI thread.
    void ShowDialog();
    void ShowLatestProgress();
    ShownProgress LatestProgress();

    QWidget& owner_;
    QString title_;
    QString verb_;
    ProgressDelay& delay_;
    ThreadStarter& threads_;
    bool running_ = false;
    std::unique_ptr<ProgressDialog> dialog_;

    std::atomic<bool> stopRequested_ = false;
    std::atomic<bool> progressPosted_ = false;
    std::atomic<std::size_t> entryCount_ = 0;
    std::mutex latestLock_;
    ProgressSummary latest_;
};
