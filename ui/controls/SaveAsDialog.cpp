#include "SaveAsDialog.h"

#include <QFileDialog>
#include <QStringList>
#include <QUrl>

std::optional<QString> QtSaveAsDialog::ShowSave(QWidget& owner, const QString& suggested) {
    const std::unique_ptr<QFileDialog> dialog = Prepare(owner, suggested);
    return Run(*dialog);
}

// Set up as QFileDialog::getSaveFileName(&owner, {}, suggested) sets up its
// dialog. No title or filter of our own: the dialog's defaults are what users
// see. It asks before replacing a file by default, and that is left on.
std::unique_ptr<QFileDialog> QtSaveAsDialog::Prepare(QWidget& owner, const QString& suggested) {
    auto dialog = std::make_unique<QFileDialog>(&owner);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setSupportedSchemes({QStringLiteral("file")});
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    if (!suggested.isEmpty()) dialog->selectFile(suggested);
    return dialog;
}

std::optional<QString> QtSaveAsDialog::Run(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QUrl chosen = dialog.selectedUrls().value(0);
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.isLocalFile() ? chosen.toLocalFile() : chosen.toString();
}
