// A main window whose Save As dialog, folder dialog and message boxes (its
// MessageLog) are answered by the test.
#pragma once

#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "AnsweredMessageBox.h"
#include "HeldEngine.h"
#include "QtFiles.h"
#include "frmBinary.h"

class DirListBox;
class FileListBox;
class QAbstractItemView;
class QListWidget;

// How long a test waits for something that a normal run sees at once: far above
// any run on however busy a machine, so that only a broken program reaches it.
inline constexpr int WaitLimitMs = 30'000;

enum class DialogDelay { Manual, Real };

struct MainWindowHarness : MessageLog {
    // With the Manual delay, a command's progress dialog appears only when the
    // test calls Delay->Elapse().
    explicit MainWindowHarness(const QString& programFolder,
                               DialogDelay delay = DialogDelay::Manual);

    // Opens folder in the folder list, as a double-click would.
    void Browse(const QString& folder);
    // Selects name in the file list and presses "Add >>".
    void Add(const QString& name);
    void Press(const char* button);
    void Choose(const char* menuItem);

    DirListBox& Dir1() const;
    FileListBox& File1() const;
    QListWidget& List1() const;
    QStringList ListedFiles() const;
    QStringList SelectionRows() const;

    QStringList SaveAsAnswers;      // taken front first; an empty one cancels
    QStringList SaveAsSuggestions;  // what each one shown suggested
    int SaveAsShown() const { return static_cast<int>(SaveAsSuggestions.size()); }
    QStringList FolderAnswers;                 // the same for the folder dialog
    QStringList FolderStarts;                  // the folder each one shown started in
    HeldEngine* Engine = nullptr;              // the Form's; runs straight through unless told
    ManualProgressDelay* Delay = nullptr;      // the Form's; null with the Real delay
    RefusingThreadStarter* Threads = nullptr;  // the Form's; refuses none unless told
    std::unique_ptr<frmBinary> Form;

  private:
    frmBinary::Services MakeServices(DialogDelay delay);
};

// The first row of the view, at any depth, that shows text; invalid when none.
QModelIndex RowShowing(const QAbstractItemView& view, const QString& text);
// Makes the folder list's row of that text current and presses Enter, as a user would.
void OpenFolderRow(DirListBox& list, const QString& text);
