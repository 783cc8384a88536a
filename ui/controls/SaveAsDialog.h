// The Save As dialog, behind an interface so that tests can answer it.
#pragma once

#include <QString>
#include <optional>

class QWidget;

class SaveAsDialog {
  public:
    virtual ~SaveAsDialog() = default;
    // The path the user chose, or nothing when they cancelled. Asks before an
    // existing file is chosen.
    virtual std::optional<QString> ShowSave(QWidget& owner) = 0;
};

class QtSaveAsDialog : public SaveAsDialog {
  public:
    std::optional<QString> ShowSave(QWidget& owner) override;
};
