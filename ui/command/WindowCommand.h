// How a window runs one long command at a time: off its thread, under the busy
// cursor and, once it takes a while, the progress dialog; and what the user is
// told when it ends. A close request meanwhile stops the command, and the
// window closes once it has ended.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "controls/MessageBox.h"
#include "modBinary.h"

class BackgroundCommand;
class ProgressDelay;
class ThreadStarter;
class QWidget;

// A message box's text, title and icon.
struct CommandReport {
    QString Text;
    QString Caption;
    MessageBox::Icon Icon = MessageBox::Icon::None;
};

class WindowCommand {
  public:
    using Command = std::function<void(modBinary::ProgressObserver&)>;
    // What a stop at the user's request left, for commands that have something to say.
    using StopWords = std::function<CommandReport(const modBinary::StoppedError&)>;

    WindowCommand(QWidget& window, ProgressDelay& delay, ThreadStarter& threads);

    // title names the dialog and the message boxes, verb starts the progress label.
    // Returns once the command has ended, with what the user is to be told, if
    // anything: nothing after a success, nor of a stop the closing window made.
    // An extract that left files untouched did what was asked: it is told
    // without an icon, and counts as a success.
    std::optional<CommandReport> Run(const QString& title, const QString& verb,
                                     const Command& command, const StopWords& stopWords = {});
    // False when no command runs; otherwise asks it to stop so that the window can close.
    bool StopToClose();
    // True once after a Run that a close request stopped: the window closes now.
    bool TakeCloseRequest();
    // After a Run that succeeded, the entries it combined or extracted (those it
    // left untouched aside); nothing otherwise.
    std::optional<std::size_t> EntriesDone() const;
    // After a Run that a stop ended, before or while it deleted: Cancel, a
    // stop signal or a close request.
    bool Stopped() const;
    // Where the command running names what a stopped run left in its folders;
    // Run's report then says them too, whatever the command's outcome.
    modBinary::LeftoverLines* Leftovers();

  private:
    std::optional<CommandReport> RunToItsEnd(const QString& title, const QString& verb,
                                             const Command& command, const StopWords& stopWords);
    std::optional<CommandReport> WithLeftovers(std::optional<CommandReport> report,
                                               const QString& title) const;

    QWidget& window_;
    ProgressDelay& delay_;
    ThreadStarter& threads_;
    BackgroundCommand* running_ = nullptr;
    bool closeWhenEnded_ = false;
    std::optional<std::size_t> entriesDone_;
    bool stopped_ = false;
    modBinary::LeftoverLines leftovers_;
};
