#include "FolderChooser.h"

#include <QFileDialog>
#include <QUrl>

std::optional<QString> QtFolderChooser::ChooseFolder(QWidget& owner, const QString& title,
                                                     const QString& start) {
    const std::unique_ptr<QFileDialog> dialog = Prepare(owner, title, start);
    return Run(*dialog);
}

// As QFileDialog::getExistingDirectory sets up its dialog: folders only, and a
// typed path reaches a hidden folder too.
std::unique_ptr<QFileDialog> QtFolderChooser::Prepare(QWidget& owner, const QString& title,
                                                      const QString& start) {
    auto dialog = std::make_unique<QFileDialog>(&owner, title, start);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setSupportedSchemes({QStringLiteral("file")});
    return dialog;
}

std::optional<QString> QtFolderChooser::Run(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QUrl chosen = dialog.selectedUrls().value(0);
    if (chosen.isEmpty() || !chosen.isLocalFile()) return std::nullopt;
    return chosen.toLocalFile();
}
