// The Save As dialog, behind an interface so that tests can answer it.
#pragma once

#include <QString>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

class SaveAsDialog {
  public:
    virtual ~SaveAsDialog() = default;
    // The path the user chose, or nothing when they cancelled. Asks before an
    // existing file is chosen. A suggested path opens the dialog in its folder
    // with its name filled in; empty, the dialog opens as it would.
    virtual std::optional<QString> ShowSave(QWidget& owner, const QString& suggested) = 0;
};

class QtSaveAsDialog : public SaveAsDialog {
  public:
    // Prepare, then Run.
    std::optional<QString> ShowSave(QWidget& owner, const QString& suggested) override;

    // The two halves of ShowSave, so that a test can look at the dialog and
    // answer it in between: Qt's own file dialog, set up as ShowSave shows it,
    // and what ShowSave returns once the user has closed it.
    static std::unique_ptr<QFileDialog> Prepare(QWidget& owner, const QString& suggested = {});
    static std::optional<QString> Run(QFileDialog& dialog);
};
