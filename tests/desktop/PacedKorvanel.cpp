// The program's main window combining the files named on its command line in
// the current folder into out.kvl, one progress report for each line read from
// stdin, so that a test sees the progress dialog change while it watches; from
// the end of stdin on the command runs freely. Ends once the command has.
// Usage: korvanel_paced NAME...
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <iostream>
#include <string>

#include "MainWindowHarness.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    MainWindowHarness harness(QDir::currentPath(), DialogDelay::Real);
    harness.Browse(QDir::currentPath());
    for (const QString& name : QCoreApplication::arguments().mid(1)) harness.Add(name);
    harness.SaveAsAnswers = {QDir::current().filePath("out.kvl")};
    // Never held: each report only waits for its line, on the command's thread.
    harness.Engine->HoldAt = [](const modBinary::Progress&) {
        std::string line;
        std::getline(std::cin, line);
        return false;
    };
    harness.Form->show();
    QTimer::singleShot(0, [&] {
        harness.Press("cmdCombine");
        QApplication::quit();
    });
    return QApplication::exec();
}
