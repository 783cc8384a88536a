/*
 * Runs a command on a worker thread while the GUI thread turns an event loop inside Run. The
 * worker stores its progress under a lock and posts at most one redraw at a time, and the GUI
 * thread reads the latest state into the dialog, if one is up. Stop requests go the other way
 * through an atomic flag that the command polls. Run returns only after the worker has ended.
 */
#include "BackgroundCommand.h"

#include <QEventLoop>
#include <QThread>
#include <exception>
#include <utility>

#include "CloseRequests.h"
#include "InputBlocker.h"
#include "ProgressDelay.h"
#include "ProgressDialog.h"
#include "ThreadStarter.h"

BackgroundCommand::BackgroundCommand(QWidget& owner, QString title, QString verb,
                                     ProgressDelay& delay, ThreadStarter& threads)
    : owner_(owner),
      title_(std::move(title)),
      verb_(std::move(verb)),
      delay_(delay),
      threads_(threads) {}

BackgroundCommand::~BackgroundCommand() = default;

void BackgroundCommand::Run(const Command& command) {
    std::exception_ptr failure;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            command(*this);
        } catch (...) {
            // An exception that left the thread function would end the program, so it is carried
            // over to Run and thrown there.
            failure = std::current_exception();
        }
    }));
    QEventLoop untilEnded;
    bool ended = false;
    // With untilEnded as context, this runs on the GUI thread and needs no lock. If the worker
    // ends before exec, the call waits in the queue.
    connect(worker.get(), &QThread::finished, &untilEnded, [&] {
        ended = true;
        untilEnded.quit();
    });
    if (!threads_.Start(*worker))
        throw CommandNotStartedError(
            "The command could not be started: the system would not give this program another "
            "thread. Close some programs and try again.");
    const InputBlocker blocked(owner_);
    const CloseRequests closeRequests(owner_);  // the progress dialog must not keep them away
    running_ = true;
    delay_.Start(*this, [this] { ShowDialog(); });
    untilEnded.exec();
    // Only the program's end leaves the loop early: stop rather than leave a worker writing.
    if (!ended) Stop();
    // failure may be read only after this, when the worker can no longer write it.
    worker->wait();
    running_ = false;
    dialog_.reset();
    if (failure) std::rethrow_exception(failure);
}

// Nothing clears the flag, so an object once stopped is not for another Run.
void BackgroundCommand::Stop() { stopRequested_ = true; }

std::size_t BackgroundCommand::EntryCount() const { return entryCount_; }

void BackgroundCommand::Started(std::int64_t TotalBytes, std::size_t EntryCount) {
    entryCount_ = EntryCount;
    const std::lock_guard lock(latestLock_);
    latest_.Start(TotalBytes, EntryCount);
}

// Reports come every megabyte; the GUI thread is asked once for however many
// arrive before it gets to them, and shows the latest.
void BackgroundCommand::Progressed(const modBinary::Progress& Now) {
    {
        const std::lock_guard lock(latestLock_);
        latest_.Take(Now);
    }
    if (!progressPosted_.exchange(true))
        QMetaObject::invokeMethod(this, &BackgroundCommand::ShowLatestProgress,
                                  Qt::QueuedConnection);
}

bool BackgroundCommand::StopRequested() { return stopRequested_; }

void BackgroundCommand::ShowDialog() {
    // The delay may run out after the command has ended; no dialog must appear then.
    if (!running_ || dialog_) return;
    dialog_ = std::make_unique<ProgressDialog>(owner_, title_, verb_);
    connect(dialog_.get(), &ProgressDialog::cancelRequested, this, &BackgroundCommand::Stop);
    dialog_->ShowProgress(LatestProgress());
    dialog_->show();
}

void BackgroundCommand::ShowLatestProgress() {
    // Cleared before the state is read: a report that comes in between posts another call. Cleared
    // afterwards, that report could stay unshown.
    progressPosted_ = false;
    if (dialog_) dialog_->ShowProgress(LatestProgress());
}

ShownProgress BackgroundCommand::LatestProgress() {
    const std::lock_guard lock(latestLock_);
    return latest_.Shown();
}
