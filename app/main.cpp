#include <QApplication>
#include <csignal>
#include <iostream>

#include "ProgramFolders.h"
#include "ProgramIcon.h"
#include "StartArguments.h"
#include "WindowStartWatch.h"
#include "command/CombineHere.h"
#include "command/ExtractHere.h"
#include "frmBinary.h"

#ifdef KORVANEL_PACKAGED
constexpr bool Packaged = true;
#else
constexpr bool Packaged = false;
#endif

int main(int argc, char* argv[]) {
    WindowStartWatch startWatch;  // before the application, which starts threads at once
#ifdef SIGXFSZ
    // Past the file-size limit a write then fails with EFBIG, reported like any other.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // Qt takes its own options (-platformpluginpath, -style, ...) from anywhere on
    // the command line, even after "--", where a file manager puts file names:
    // it is told only the program's name, and every argument is ours.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    // Docks and task bars match the window to its desktop entry by this id: the
    // application name becomes the X11 window class, the desktop file name the
    // Wayland app id.
    QApplication::setApplicationName(QStringLiteral(KORVANEL_APP_ID));
    // Every window the program shows, a progress dialog or a message too, is Korvanel's.
    QApplication::setWindowIcon(ProgramIcon());
    QApplication::setDesktopFileName(QStringLiteral(KORVANEL_APP_ID));
    const StartRequest request = ReadStartArguments(argc, argv, std::cerr);
    const ProgramFolders folders = FoldersOf(ProgramFolder(), Packaged);
    if (request.Mode == StartMode::ExtractHere || request.Mode == StartMode::Combine) {
        if (request.Paths.empty()) {
            std::cerr << (request.Mode == StartMode::Combine
                              ? "korvanel: --combine needs the files to combine\n"
                              : "korvanel: --extract-here needs the combined files to extract\n");
            return 2;
        }
        return request.Mode == StartMode::Combine ? CombineHere().Run(request.Paths)
                                                  : ExtractHere(folders.Guide).Run(request.Paths);
    }
    frmBinary window(folders);
    startWatch.EndOnceShown(window);
    window.show();
    if (request.Mode == StartMode::Add)
        window.List1_Drop(AsDroppedFiles(request.Paths));
    else if (!request.Paths.empty())
        window.OpenAt(request.Paths.front());
    return application.exec();
}
