#include "frmHelp.h"

#include <utility>

#include "CenterForm.h"

frmHelp::frmHelp(QString programFolder, QWidget* parent)
    : QWidget(parent), programFolder_(std::move(programFolder)) {
    setWindowTitle("Korvanel Help");
    Form_Load();
}

void frmHelp::Form_Load() { CenterForm(*this); }
