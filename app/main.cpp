#include <QApplication>
#include <csignal>
#include <iostream>

#include "ProgramFolders.h"
#include "StartArguments.h"
#include "WindowStartWatch.h"
#include "frmBinary.h"

#ifdef KORVANEL_PACKAGED
constexpr bool Packaged = true;
#else
constexpr bool Packaged = false;
#endif

int main(int argc, char* argv[]) {
    WindowStartWatch startWatch;  // before the application, which starts threads at once
    // Past the file-size limit a write then fails with EFBIG, reported like any other.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication application(argc, argv);
    // Docks and task bars match the window to its desktop entry by this id: the
    // application name becomes the X11 window class, the desktop file name the
    // Wayland app id.
    QApplication::setApplicationName(QStringLiteral(KORVANEL_APP_ID));
    QApplication::setDesktopFileName(QStringLiteral(KORVANEL_APP_ID));
    frmBinary window(FoldersOf(QCoreApplication::applicationDirPath(), Packaged));
    startWatch.EndOnceShown(window);
    window.show();
    // After the application, which takes Qt's own options out of argv.
    if (const auto path = StartPath(argc, argv, std::cerr)) window.OpenAt(*path);
    return application.exec();
}
