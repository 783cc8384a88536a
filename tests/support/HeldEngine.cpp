/*
 * Lets a test step into a running command. HeldEngine hands the work to the real engine but puts
 * its own observer between engine and window, and that observer blocks the command's thread at the
 * chosen report while the GUI thread goes on. The thread starter and the progress delay likewise
 * act on the test's word and not on chance or time.
 */
#include "HeldEngine.h"

#include <QCoreApplication>
#include <chrono>
#include <future>
#include <thread>

#include "MainWindowHarness.h"

// Passes each call on to the window's observer, so the window sees the command as it would without
// the hold.
class HeldEngine::Observer : public modBinary::ProgressObserver {
  public:
    Observer(modBinary::ProgressObserver& window, HeldEngine& engine)
        : window_(window), engine_(engine) {}

    void Started(std::int64_t TotalBytes, std::size_t EntryCount) override {
        window_.Started(TotalBytes, EntryCount);
    }
    void Progressed(const modBinary::Progress& Now) override {
        window_.Progressed(Now);
        // The window has had the report before the hold begins. A command is held once in the
        // engine's lifetime, even if HoldAt would accept later reports.
        if (engine_.wasHeld_ || !engine_.HoldAt || !engine_.HoldAt(Now)) return;
        engine_.wasHeld_ = true;
        if (engine_.UntilStopRequested) {
            // Queued and not waited for: the GUI thread runs WhileHeld while this thread is
            // already polling for the stop.
            if (engine_.WhileHeld)
                QMetaObject::invokeMethod(QCoreApplication::instance(), engine_.WhileHeld,
                                          Qt::QueuedConnection);
            WaitForStopRequest();
            return;
        }
        // The lambda may capture this local by reference because the thread stays here until the
        // lambda has released it. The GUI thread must be running its event loop, or the wait does
        // not end.
        std::promise<void> released;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                if (engine_.WhileHeld) engine_.WhileHeld();
                released.set_value();
            },
            Qt::QueuedConnection);
        released.get_future().wait();
    }
    bool StopRequested() override { return window_.StopRequested(); }

  private:
    // Polled, as a slow engine asks between its steps; the limit only ends a
    // run whose stop never comes.
    void WaitForStopRequest() {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitLimitMs);
        while (!window_.StopRequested() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    modBinary::ProgressObserver& window_;
    HeldEngine& engine_;
};

bool HeldEngine::WasHeld() const { return wasHeld_; }

void HeldEngine::CombineFiles(const std::vector<std::string>& FilePaths,
                              const std::string& OutputPath,
                              const std::vector<std::string>& FileNames,
                              const modBinary::CombineOptions& Options) {
    if (BeforeCombine) BeforeCombine();
    // Lives on the stack for the length of the real call. Options.Observer is dereferenced, so the
    // caller must have set one.
    Observer observer(*Options.Observer, *this);
    modBinary::CombineOptions held = Options;
    held.Observer = &observer;
    real_.CombineFiles(FilePaths, OutputPath, FileNames, held);
}

void HeldEngine::ExtractFiles(const std::string& CombinedPath, const std::string& DestFolder,
                              const modBinary::ExtractOptions& Options) {
    Observer observer(*Options.Observer, *this);
    modBinary::ExtractOptions held = Options;
    held.Observer = &observer;
    real_.ExtractFiles(CombinedPath, DestFolder, held);
}

bool RefusingThreadStarter::Start(QThread& thread) {
    // With Refusals at 2, two starts return false and the third reaches the real starter.
    if (Refusals == 0) return real_.Start(thread);
    --Refusals;
    return false;
}

void ManualProgressDelay::Start(QObject& context, std::function<void()> elapsed) {
    // The QPointer turns null when the context is destroyed, which is how Elapse knows to skip it.
    started_.emplace_back(&context, std::move(elapsed));
}

void ManualProgressDelay::Elapse() {
    // The list is emptied before the callbacks run, so a delay started by one of them waits for
    // the next Elapse and does not disturb this loop.
    for (auto& [context, elapsed] : std::exchange(started_, {}))
        if (context) elapsed();
}
