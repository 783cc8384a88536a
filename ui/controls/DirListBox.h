// The folder list of the browser: the current folder's path from its volume's
// root, one indented row per folder, and the current folder's subfolders below.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTreeView>

#include "FolderWatcher.h"
#include "TrueFocusView.h"

class FolderTreeModel;

class DirListBox : public TrueFocusView<QTreeView> {
    Q_OBJECT
  public:
    explicit DirListBox(QWidget* parent = nullptr);

    QString path() const;
    QByteArray nativePath() const;
    // Shows folder and raises changed. When the folder cannot be read, raises
    // readFailed and stays where it was.
    bool setPath(const QString& folder);
    bool setNativePath(const QByteArray& folder);
    // Reads the folder again, keeping the current row when it is still there.
    // When the folder cannot be read any more, opens the nearest folder above
    // it that can, without a message: it has gone, and the user did nothing.
    void refresh();

  signals:
    void changed();
    void readFailed(const QString& message);

  protected:
    // Every row is always open: no expand or collapse marks.
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;
    // Backspace opens the parent folder.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void OpenRow(const QModelIndex& row);
    void ShowPathRows();
    void OpenNearestReadable(QByteArray folder);
    void FitIndentation();

    FolderTreeModel* folders_;
    FolderWatcher watcher_;
    QByteArray path_;
    int depth_ = 0;  // of the subfolder rows
};
