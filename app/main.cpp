#include <QApplication>

#include "frmBinary.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    frmBinary window;
    window.show();
    return application.exec();
}
