// The folder list of the browser: the current folder's path from its volume's
// root, one indented row per folder, and the current folder's subfolders below.
#pragma once

#include <QString>
#include <QTreeWidget>

class DirListBox : public QTreeWidget {
    Q_OBJECT
  public:
    explicit DirListBox(QWidget* parent = nullptr);

    QString path() const;
    // Shows folder and raises changed. When the folder cannot be read, raises
    // readFailed and stays where it was.
    bool setPath(const QString& folder);

  signals:
    void changed();
    void readFailed(const QString& message);

  protected:
    // Every row is always open: no expand or collapse marks.
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;

  private:
    void ShowFolder(const QString& folder, const QStringList& subfolders);
    QTreeWidgetItem* AddRow(QTreeWidgetItem* parent, const QString& text, const QString& folder,
                            bool open);
    void OpenRow(QTreeWidgetItem* row);

    QString path_;
};
