// The file list's menu for a combined file, opened by the right mouse button
// or the keyboard's menu key: Extract Files, Extract Here, Extract To… and Show
// Contents…, each for the selected file. No menu opens on any other file.
#pragma once

#include <QMenu>
#include <QPoint>
#include <optional>

class FileListBox;
class QAction;
class QContextMenuEvent;

class CombinedFileMenu : public QMenu {
    Q_OBJECT
  public:
    explicit CombinedFileMenu(FileListBox& files);

    QAction* const ExtractFiles;
    QAction* const ExtractHere;
    QAction* const ExtractTo;
    QAction* const ShowContents;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Where the menu opens for the event: at the pointer on the row it is on,
    // which becomes the selected one, or below the selected row from the
    // keyboard; nothing when there is no row, or not a combined file's.
    std::optional<QPoint> OpensAt(const QContextMenuEvent& event);

    FileListBox& files_;
};
