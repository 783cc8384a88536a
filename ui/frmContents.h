// Show Contents…: the files a combined file holds, each with its stored name,
// its size, whether it would replace a file beside the combined file, and the
// name it comes back under where that is another. The selected ones are
// extracted into a folder the user chooses: modal, so that the main window,
// which runs that extract once this window has closed, takes no other command
// meanwhile, and the note after it is the main window's, like every extract's.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <optional>
#include <vector>

#include "modBinary.h"

class FolderChooser;
class MessageBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// The entries selected (indexes into the listing) and the folder chosen for them.
struct ContentsChoice {
    std::vector<std::size_t> Entries;
    QString Folder;
};

class frmContents : public QDialog {
    Q_OBJECT
  public:
    // found is what stands at the entries' names in near, where the folder dialog starts.
    frmContents(QWidget& owner, const QByteArray& combinedFile,
                const modBinary::CombinedListing& listing,
                const std::vector<modBinary::FileAtName>& found, const QString& near,
                FolderChooser& folders);

    // Set once the user chose a folder for the selected entries; the window has closed then.
    const std::optional<ContentsChoice>& Choice() const;

  public slots:
    void Form_Load();
    void cmdExtractChosen_Click();

  private:
    void FillRows(const modBinary::CombinedListing& listing,
                  const std::vector<modBinary::FileAtName>& found);
    std::vector<std::size_t> SelectedEntries() const;

    QString summary_;
    QString near_;
    FolderChooser& folders_;
    QLabel* lblSummary = nullptr;
    QTreeWidget* lvwEntries = nullptr;
    QPushButton* cmdExtractChosen = nullptr;
    QPushButton* cmdClose = nullptr;
    std::optional<ContentsChoice> choice_;
};

// Reads the combined file and shows its window; what the user chose there, or
// nothing. A file that cannot be read is said in a message instead.
std::optional<ContentsChoice> ShowContents(QWidget& owner, const QByteArray& combinedFile,
                                           FolderChooser& folders, MessageBox& messages);
