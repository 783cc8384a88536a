// The file list of the browser: the names of one folder's files, one row
// selectable, following what other programs do in the folder.
#pragma once

#include <QByteArray>
#include <QListView>
#include <QString>

#include "FolderEntryModel.h"
#include "FolderWatcher.h"
#include "ListFocus.h"
#include "TrueFocusView.h"

class FileListBox : public TrueFocusView<QListView> {
    Q_OBJECT
  public:
    explicit FileListBox(QWidget* parent = nullptr);

    // Lists the files of folder. When it cannot be read, raises readFailed and
    // keeps showing what it showed; the result says which happened.
    bool setPath(const QString& folder);
    bool setNativePath(const QByteArray& folder);
    // Reads the folder again, keeping the selected name when it is still there.
    // When the folder cannot be read any more, raises folderLost instead.
    void refresh();

    QString folder() const;
    QByteArray nativeFolder() const;
    int rowCount() const;
    // Empty when no row is selected.
    QString selectedName() const;
    QByteArray selectedNativeName() const;
    // Selects the row of that text, or of that name as the file system's bytes;
    // false when there is none.
    bool selectName(const QString& name);
    bool selectNativeName(const QByteArray& name);

  signals:
    void readFailed(const QString& message);
    void folderLost();
    void enterPressed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool SelectFound(int row);
    void SelectRow(int row);

    FolderEntryModel entries_;
    FolderWatcher watcher_;
    QByteArray folder_;
    ListFocus focus_{*this};
};
