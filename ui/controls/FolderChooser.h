// The folder dialog of Extract To… and Show Contents…, behind an interface so
// that tests can answer it.
#pragma once

#include <QString>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

class FolderChooser {
  public:
    virtual ~FolderChooser() = default;
    // The folder the user chose, starting from start, or nothing when they cancelled.
    virtual std::optional<QString> ChooseFolder(QWidget& owner, const QString& title,
                                                const QString& start) = 0;
};

class QtFolderChooser : public FolderChooser {
  public:
    // Prepare, then Run.
    std::optional<QString> ChooseFolder(QWidget& owner, const QString& title,
                                        const QString& start) override;

    // The two halves of ChooseFolder, so that a test can look at the dialog and
    // answer it in between.
    static std::unique_ptr<QFileDialog> Prepare(QWidget& owner, const QString& title,
                                                const QString& start);
    static std::optional<QString> Run(QFileDialog& dialog);
};
