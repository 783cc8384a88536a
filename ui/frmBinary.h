// The main window: browse drives, folders and files, build a selection list,
// combine it into one file, extract a combined file.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ProgramFolders.h"
#include "command/OutcomeWords.h"
#include "command/WindowCommand.h"
#include "modBinary.h"

class CombinedFileMenu;
class CommandEngine;
class DirListBox;
class DriveListBox;
class FileListBox;
class FolderChooser;
class MessageBox;
class OpenFolderButton;
class PassingNote;
class ProgressDelay;
class QAction;
class QMenu;
class QPushButton;
class QUrl;
class SaveAsDialog;
class SelectionListBox;
class ThreadStarter;
struct ExtractPlace;
class frmAbout;
class frmHelp;

class frmBinary : public QMainWindow {
    Q_OBJECT
  public:
    // What the window asks the user and runs the engine through. Tests stand in
    // for any of them; the window makes the real one of each left empty.
    struct Services {
        std::unique_ptr<SaveAsDialog> SaveAs;
        std::unique_ptr<MessageBox> Messages;
        std::unique_ptr<CommandEngine> Engine;
        std::unique_ptr<ProgressDelay> Delay;
        std::unique_ptr<ThreadStarter> Threads;
        std::unique_ptr<FolderChooser> Folders;
    };

    // programFolder receives extracted files and holds readme.txt for the Help window.
    explicit frmBinary(QString programFolder = QCoreApplication::applicationDirPath());
    frmBinary(QString programFolder, Services services);
    // The user guide in one folder, the extracted files in another: a packaged program's.
    explicit frmBinary(ProgramFolders folders);
    frmBinary(ProgramFolders folders, Services services);
    ~frmBinary() override;

    // The folder of each listed file, and "\" with its name, row for row with List1.
    const std::vector<std::string>& FilePaths() const;
    const std::vector<std::string>& FileNames() const;

    // Browses the folder path names, or selects the file it names in its folder's
    // file list; says why when it cannot, and keeps showing what it showed.
    void OpenAt(const QByteArray& path);

  public slots:
    void Form_Load();
    void Drive1_Change();
    void Dir1_Change();
    void cmdAdd_Click();
    void cmdClear_Click();
    void cmdCombine_Click();
    void cmdExtract_Click();
    // The file list's menu on a combined file, beside Extract Files.
    void mnuExtractHere_Click();
    void mnuExtractTo_Click();
    void mnuShowContents_Click();
    void List1_KeyDelete();
    void List1_Drop(const QList<QUrl>& urls);
    void mnuAbout_Click();
    void mnuHelp_Click();
    void mnuExit_Click();

  protected:
    // While a command runs, stops it and closes once it has ended.
    void closeEvent(QCloseEvent* event) override;

  private:
    void CreateControls();
    // What a screen reader says of each control: the captions do not say it all.
    void NameControls();
    void PlaceControls();
    void CreateMenu();
    void ConnectEvents();
    void ShowStartFolder();
    // What a note says once a command has done its entries.
    using SuccessWords = std::function<SuccessNote(std::size_t entries)>;
    // title names the command's dialog and message boxes, verb starts its progress
    // label; stopWords, when given, tell the user what a stopped command left;
    // tidy brings the window up to date once the command has ended; success
    // words the note shown when it went well.
    void RunCommand(const QString& title, const QString& verb,
                    const WindowCommand::Command& command,
                    const WindowCommand::StopWords& stopWords = {},
                    const std::function<void()>& tidy = {}, const SuccessWords& success = {});
    // Asks what the destination would lose (with askReplacing, about every file
    // there), then extracts, its note offering the folder.
    void RunExtract(const QString& title, ExtractPlace place, bool askReplacing);
    // The selected file's path as the file system's bytes; empty when none is.
    QByteArray SelectedFile() const;
    void ReportUnreadable(const QString& message);
    // A row for the file name in folder, both as the file system's bytes.
    void AddToList(const QByteArray& folder, const QByteArray& name);
    // The rows of sources the combine deleted leave; existedBefore says, row
    // for row, which sources were there when it started.
    void RemoveDeletedSources(const std::vector<bool>& existedBefore);
    void RemoveRow(int row);

    QString programFolder_;
    QString extractFolder_;
    bool makeExtractFolder_;
    std::unique_ptr<SaveAsDialog> comdiag1;
    std::unique_ptr<MessageBox> messageBox_;
    std::unique_ptr<CommandEngine> engine_;
    std::unique_ptr<ProgressDelay> progressDelay_;
    std::unique_ptr<ThreadStarter> threads_;
    std::unique_ptr<FolderChooser> folderChooser_;
    std::unique_ptr<WindowCommand> command_;

    QWidget* client_ = nullptr;
    DirListBox* Dir1 = nullptr;
    DriveListBox* Drive1 = nullptr;
    FileListBox* File1 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdExtract = nullptr;
    QPushButton* cmdCombine = nullptr;
    SelectionListBox* List1 = nullptr;
    PassingNote* lblNote = nullptr;
    OpenFolderButton* cmdOpenFolder = nullptr;
    CombinedFileMenu* mnuCombinedFile = nullptr;
    QMenu* mnuopts = nullptr;
    QAction* mnuDelFiles = nullptr;
    QAction* mnuAbout = nullptr;
    QAction* mnuHelp = nullptr;
    QAction* mnuExit = nullptr;

    std::vector<std::string> filePaths_;
    std::vector<std::string> fileNames_;

    QPointer<frmAbout> about_;
    QPointer<frmHelp> help_;
};
