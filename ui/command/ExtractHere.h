// korvanel --extract-here: each combined file unpacked into the folder that
// holds it, with Extract Files' progress dialog, Cancel, refusals and messages,
// and no main window.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "StopSignals.h"
#include "WindowCommand.h"

class CommandEngine;
class MessageBox;
class ProgressDelay;
class ThreadStarter;

class ExtractHere {
  public:
    // As the main window's: tests stand in for any; the real one of each left empty.
    struct Services {
        std::unique_ptr<CommandEngine> Engine;
        std::unique_ptr<MessageBox> Messages;
        std::unique_ptr<ProgressDelay> Delay;
        std::unique_ptr<ThreadStarter> Threads;
    };

    // guideFolder holds the program and its user guide, which is never replaced.
    explicit ExtractHere(const QString& guideFolder);
    ExtractHere(const QString& guideFolder, Services services);
    ~ExtractHere();

    // Extracts the files in turn, going on after a failure, not after a stop.
    // Asks first before replacing a file beside one, as the window's Extract Here does.
    // Returns the exit status: 0 when all went well, 1 after a failure, and
    // 128 + SIGINT after Cancel, as after Ctrl+C in korvanel-cli, and 128 + n
    // after signal n (SIGINT, SIGTERM, SIGHUP) stopped it, which says nothing.
    int Run(const std::vector<QByteArray>& combinedFiles);

  private:
    enum class Outcome { Done, Failed, Stopped };
    Outcome ExtractOne(const QByteArray& combinedFile, bool nameIt);

    QString programFolder_;
    QString guidePath_;
    std::unique_ptr<CommandEngine> engine_;
    std::unique_ptr<MessageBox> messages_;
    std::unique_ptr<ProgressDelay> delay_;
    std::unique_ptr<ThreadStarter> threads_;
    QWidget owner_;  // never shown: the dialog and the messages stand alone
    WindowCommand command_;
    StopSignals stops_;
};
