#include "frmAbout.h"

#include "CenterForm.h"

frmAbout::frmAbout(QWidget* parent) : QWidget(parent) {
    setWindowTitle("About Dalvorin");
    Form_Load();
}

void frmAbout::Form_Load() { CenterForm(*this); }
