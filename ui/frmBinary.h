// The main window: browse drives, folders and files, build a selection list,
// combine it into one file, extract a combined file.
#pragma once

#include <QCoreApplication>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DirListBox;
class DriveListBox;
class FileListBox;
class MessageBox;
class QAction;
class QListWidget;
class QMenu;
class QPushButton;
class SaveAsDialog;
class frmAbout;
class frmHelp;

class frmBinary : public QMainWindow {
    Q_OBJECT
  public:
    // programFolder receives extracted files and holds readme.txt for the Help window.
    explicit frmBinary(QString programFolder = QCoreApplication::applicationDirPath());
    frmBinary(QString programFolder, std::unique_ptr<SaveAsDialog> saveAsDialog,
              std::unique_ptr<MessageBox> messageBox);
    ~frmBinary() override;

    // The folder of each listed file, and "\" with its name, row for row with List1.
    const std::vector<std::string>& FilePaths() const;
    const std::vector<std::string>& FileNames() const;

  public slots:
    void Form_Load();
    void Drive1_Change();
    void Dir1_Change();
    void cmdAdd_Click();
    void cmdClear_Click();
    void cmdCombine_Click();
    void cmdExtract_Click();
    void mnuAbout_Click();
    void mnuHelp_Click();
    void mnuExit_Click();

  private:
    void CreateControls();
    void PlaceControls();
    void CreateMenu();
    void ConnectEvents();
    void ShowStartFolder();
    // False when the list holds files that would overwrite each other on
    // extraction and the user chose not to combine them.
    bool CollisionsAccepted();
    void RunCommand(const QString& title, const std::function<void()>& command);
    void ReportUnreadable(const QString& message);

    QString programFolder_;
    std::unique_ptr<SaveAsDialog> comdiag1;
    std::unique_ptr<MessageBox> messageBox_;

    QWidget* client_ = nullptr;
    DirListBox* Dir1 = nullptr;
    DriveListBox* Drive1 = nullptr;
    FileListBox* File1 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdExtract = nullptr;
    QPushButton* cmdCombine = nullptr;
    QListWidget* List1 = nullptr;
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
