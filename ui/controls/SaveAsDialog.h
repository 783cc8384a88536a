// The Save As dialog, behind an interface so that tests can answer it.
#pragma once

#include <QString>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

// What the dialog offers besides choosing a path.
struct SaveAsOffer {
    // Opens the dialog in its folder with its name filled in; empty, the
    // dialog opens as it would.
    QString Suggested;
    // Set, a "Delete Files after combining" check box, checked or not as
    // given: for a combine that no window's Options menu sets up.
    std::optional<bool> DeleteAfter;
};

struct SaveAsChoice {
    QString Path;
    bool DeleteAfter = false;  // as the user left the check box; false without one
};

class SaveAsDialog {
  public:
    virtual ~SaveAsDialog() = default;
    // What the user chose, or nothing when they cancelled. Asks before an
    // existing file is chosen.
    virtual std::optional<SaveAsChoice> ShowSave(QWidget& owner, const SaveAsOffer& offer) = 0;
};

class QtSaveAsDialog : public SaveAsDialog {
  public:
    // Prepare, then Run.
    std::optional<SaveAsChoice> ShowSave(QWidget& owner, const SaveAsOffer& offer) override;

    // The two halves of ShowSave, so that a test can look at the dialog and
    // answer it in between: Qt's own file dialog, set up as ShowSave shows it,
    // and what ShowSave returns once the user has closed it.
    static std::unique_ptr<QFileDialog> Prepare(QWidget& owner, const SaveAsOffer& offer = {});
    static std::optional<SaveAsChoice> Run(QFileDialog& dialog);
};
