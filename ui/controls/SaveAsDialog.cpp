#include "SaveAsDialog.h"

#include <QFileDialog>

std::optional<QString> QtSaveAsDialog::ShowSave(QWidget& owner) {
    // No title, folder or filter of our own: the dialog's defaults are what users see.
    const QString chosen = QFileDialog::getSaveFileName(&owner);
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
}
