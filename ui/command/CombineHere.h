// korvanel --combine: the files a file manager names, packed into one combined
// file chosen in the Save As dialog, with Combine Files' refusals, question,
// progress dialog, Cancel and messages, and no main window.
#pragma once

#include <QByteArray>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "StopSignals.h"
#include "WindowCommand.h"

class CommandEngine;
class MessageBox;
class ProgressDelay;
class SaveAsDialog;
class ThreadStarter;
struct SaveAsChoice;

class CombineHere {
  public:
    // As the main window's: tests stand in for any; the real one of each left empty.
    struct Services {
        std::unique_ptr<SaveAsDialog> SaveAs;
        std::unique_ptr<CommandEngine> Engine;
        std::unique_ptr<MessageBox> Messages;
        std::unique_ptr<ProgressDelay> Delay;
        std::unique_ptr<ThreadStarter> Threads;
    };

    CombineHere();
    explicit CombineHere(Services services);
    ~CombineHere();

    // Combines the files, in the order given, into the file the user chooses;
    // the dialog suggests one beside the first, named after its folder, and
    // holds the window's delete option, checked as the window's starts. With it
    // checked the files are deleted once the combined file is on the disk.
    // Returns the exit status: 0 once combined, 1 after a refusal or a failure,
    // 128 + SIGINT when the user cancelled the dialog, answered No or pressed
    // Cancel, and 128 + n after signal n (SIGINT, SIGTERM, SIGHUP) stopped it.
    int Run(const std::vector<QByteArray>& files);

    // The files as CombineFiles takes them: each one's folder, and "\" with its name.
    struct Sources {
        std::vector<std::string> Paths;
        std::vector<std::string> Names;
    };

  private:
    enum class Outcome { Done, Failed, Stopped };
    Outcome Combine(const std::vector<QByteArray>& files);
    Outcome CombineInto(const Sources& sources, const SaveAsChoice& choice);
    // What the user is told once the command has ended: the note's words after a success.
    std::optional<CommandReport> Told(std::optional<CommandReport> report,
                                      const SaveAsChoice& choice) const;

    std::unique_ptr<SaveAsDialog> saveAs_;
    std::unique_ptr<CommandEngine> engine_;
    std::unique_ptr<MessageBox> messages_;
    std::unique_ptr<ProgressDelay> delay_;
    std::unique_ptr<ThreadStarter> threads_;
    QWidget owner_;  // never shown: the dialogs and the messages stand alone
    WindowCommand command_;
    StopSignals stops_;
};
