// Stand-ins for the window's engine and progress delay that let a test act in
// the middle of a command, without any clock.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <utility>
#include <vector>

#include "command/CommandEngine.h"
#include "command/ProgressDelay.h"
#include "command/ThreadStarter.h"

// The real engine, held at one point of a command: its first progress report
// that HoldAt accepts. WhileHeld runs on the GUI thread meanwhile; once it
// returns the engine goes on, asking first whether to stop.
class HeldEngine : public CommandEngine {
  public:
    std::function<bool(const modBinary::Progress&)> HoldAt;  // empty: never held
    std::function<void()> WhileHeld;
    // Instead of WhileHeld's return, the window's request to stop releases it
    // (or, should none come, WaitLimitMs); WhileHeld then only hears that it is held.
    bool UntilStopRequested = false;
    // Runs on the command's thread before the real engine starts a combine.
    std::function<void()> BeforeCombine;
    bool WasHeld() const;

    void CombineFiles(const std::vector<std::string>& FilePaths, const std::string& OutputPath,
                      const std::vector<std::string>& FileNames,
                      const modBinary::CombineOptions& Options) override;
    void ExtractFiles(const std::string& CombinedPath, const std::string& DestFolder,
                      const modBinary::ExtractOptions& Options) override;

  private:
    class Observer;

    ModBinaryEngine real_;
    bool wasHeld_ = false;
};

// Refuses as many thread starts as the test says, then starts them.
class RefusingThreadStarter : public ThreadStarter {
  public:
    int Refusals = 0;
    bool Start(QThread& thread) override;

  private:
    QtThreadStarter real_;
};

// The dialog's delay is over when the test says so.
class ManualProgressDelay : public ProgressDelay {
  public:
    void Start(QObject& context, std::function<void()> elapsed) override;
    // Ends every delay started so far whose context is still there.
    void Elapse();

  private:
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> started_;
};
