// Opens one secondary window on its own, for looking at it (scripts/screenshot-secondary).
// Usage: test_frmAbout_frmHelp_showcase about|help [program folder]
#include <QApplication>
#include <QTextStream>

#include "frmAbout.h"
#include "frmHelp.h"

namespace {

QWidget* CreateWindow(const QStringList& arguments) {
    const QString which = arguments.value(1);
    if (which == "about") return new frmAbout;
    if (which == "help") {
        return new frmHelp(arguments.value(2, QCoreApplication::applicationDirPath()));
    }
    return nullptr;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget* window = CreateWindow(QCoreApplication::arguments());
    if (!window) {
        QTextStream(stderr) << "usage: " << argv[0] << " about|help [program folder]\n";
        return 2;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return QApplication::exec();
}
