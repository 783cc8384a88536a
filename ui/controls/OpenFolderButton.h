// Open Folder, beside the note after an extract: opens the folder the files
// went to in the desktop's file manager. It comes and goes with the note;
// Tab or its letter (Alt+F) reach it while it is there.
#pragma once

#include <QPushButton>
#include <QString>

class PassingNote;

class OpenFolderButton : public QPushButton {
    Q_OBJECT
  public:
    OpenFolderButton(PassingNote& note, QWidget* parent);

    // Shows the button for folder, after the note has been said.
    void Offer(const QString& folder);
    QString folder() const;

  signals:
    // The desktop would not open the folder; message says so.
    void openFailed(const QString& message);

  private:
    void Open();

    QString folder_;
};
