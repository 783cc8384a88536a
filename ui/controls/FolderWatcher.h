// Tells when the entries of one folder may have changed, by whatever program:
// the folder is watched, never polled. A burst of changes, such as an extract
// writing many files, is told once a short while after its first change, so
// that the lists read the folder a few times a second at most.
#pragma once

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

class FolderWatcher : public QObject {
    Q_OBJECT
  public:
    explicit FolderWatcher(QObject* parent = nullptr);

    // Watches folder instead of the one before.
    void Watch(const QByteArray& folder);

  signals:
    // Also when the folder itself has gone or been renamed.
    void changed();

  private:
    QFileSystemWatcher watcher_;
    QTimer settle_;
};
