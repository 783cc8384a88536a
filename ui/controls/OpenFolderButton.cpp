#include "OpenFolderButton.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include "PassingNote.h"

OpenFolderButton::OpenFolderButton(PassingNote& note, QWidget* parent)
    : QPushButton("Open &Folder", parent) {
    note.Accompany(*this);
    connect(this, &QPushButton::clicked, this, &OpenFolderButton::Open);
    hide();
}

void OpenFolderButton::Offer(const QString& folder) {
    folder_ = folder;
    const QString shown = QDir::toNativeSeparators(folder);
    setToolTip(shown);
    setAccessibleDescription("Opens " + shown + " in the file manager");
    show();
}

QString OpenFolderButton::folder() const { return folder_; }

// Qt hands the folder to xdg-open, which starts the desktop's file manager.
void OpenFolderButton::Open() {
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder_)))
        emit openFailed("Cannot open " + QDir::toNativeSeparators(folder_) +
                        ": this desktop has no program that opens folders (xdg-open).");
}
