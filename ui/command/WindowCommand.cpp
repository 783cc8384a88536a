/*
 * Runs a window's command and turns the way it ended into a report, or into none when there is
 * nothing to say. Run clears the last outcome, RunToItsEnd maps each kind of exception to its
 * words, and WithLeftovers adds the lines gathered in leftovers_. While a command runs, running_
 * lets StopToClose reach it; closeWhenEnded_ then silences the stop reports and the leftovers
 * until TakeCloseRequest clears it.
 */
#include "WindowCommand.h"

#include <QScopeGuard>
#include <utility>

#include "BackgroundCommand.h"
#include "BusyCursor.h"
#include "OutcomeWords.h"
#include "controls/ShownText.h"

WindowCommand::WindowCommand(QWidget& window, ProgressDelay& delay, ThreadStarter& threads)
    : window_(window), delay_(delay), threads_(threads) {}

std::optional<CommandReport> WindowCommand::Run(const QString& title, const QString& verb,
                                                const Command& command,
                                                const StopWords& stopWords) {
    entriesDone_.reset();
    stopped_ = false;
    leftovers_.clear();
    // The command has ended before WithLeftovers looks at leftovers_.
    return WithLeftovers(RunToItsEnd(title, verb, command, stopWords), title);
}

std::optional<CommandReport> WindowCommand::RunToItsEnd(const QString& title, const QString& verb,
                                                        const Command& command,
                                                        const StopWords& stopWords) {
    try {
        const BusyCursor busy;
        BackgroundCommand background(window_, title, verb, delay_, threads_);
        running_ = &background;
        // Declared after background, so it clears running_ before background is destroyed, on an
        // exception too.
        const auto notRunning = qScopeGuard([this] { running_ = nullptr; });
        // An inner try, because background's EntryCount is out of reach in the outer handlers.
        try {
            background.Run(command);
        } catch (const modBinary::Error& error) {
            // Goes on to the outer handlers with its own type.
            if (error.Kind() != modBinary::ErrorKind::Untouched) throw;
            // The files left were the user's to keep: the rest is out, and said plainly.
            entriesDone_ = background.EntryCount();
            return CommandReport{QString::fromStdString(error.what()), title,
                                 MessageBox::Icon::None};
        }
        entriesDone_ = background.EntryCount();
    } catch (const modBinary::StoppedError& stopped) {
        // Without words for a stop, or when closing, this ends in the empty report below.
        stopped_ = true;
        // Closing the window stopped it: the user is leaving, not waiting for a report.
        if (stopWords && !closeWhenEnded_) return stopWords(stopped);
    } catch (const modBinary::StoppedWhileDeletingError& stopped) {
        stopped_ = true;
        if (!closeWhenEnded_)
            return CommandReport{StoppedDeletingMessage(stopped), title, MessageBox::Icon::None};
    } catch (const modBinary::InvalidFileError& error) {
        return CommandReport{ShownEngineMessage(error.what()), "Invalid File",
                             MessageBox::Icon::None};
    } catch (const ShownRefusal& refusal) {
        // Its names are already in shown form, so it skips ShownEngineMessage.
        return CommandReport{QString::fromStdString(refusal.what()), title, MessageBox::Icon::Stop};
    } catch (const modBinary::Error& error) {
        return CommandReport{ShownEngineMessage(error.what()), title, MessageBox::Icon::Stop};
    }
    return std::nullopt;
}

// The files are there whether the command succeeded or not; a user who is
// closing the window is not kept by them.
std::optional<CommandReport> WindowCommand::WithLeftovers(std::optional<CommandReport> report,
                                                          const QString& title) const {
    if (leftovers_.empty() || closeWhenEnded_) return report;
    QStringList lines;
    for (const std::string& line : leftovers_) lines << ShownEngineMessage(line);
    const QString named = ListedLines(lines);
    // A success that left something behind still gets a report.
    if (!report) return CommandReport{named, title, MessageBox::Icon::None};
    report->Text += "\n\n" + named;
    return report;
}

bool WindowCommand::StopToClose() {
    if (!running_) return false;
    // The wish to close is only noted here; the caller acts on it through TakeCloseRequest.
    running_->Stop();
    closeWhenEnded_ = true;
    return true;
}

// Reads and clears at once, so a second call answers false.
bool WindowCommand::TakeCloseRequest() { return std::exchange(closeWhenEnded_, false); }

// Set after a success or an Untouched error; empty after a stop or any other failure.
std::optional<std::size_t> WindowCommand::EntriesDone() const { return entriesDone_; }

bool WindowCommand::Stopped() const { return stopped_; }

// The list itself, not a copy; the next Run empties it.
modBinary::LeftoverLines* WindowCommand::Leftovers() { return &leftovers_; }
