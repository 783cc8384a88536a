#include "FolderWatcher.h"

#include "NativePath.h"

namespace {

// Well within the second in which a change should show.
constexpr int SettleMs = 200;

}  // namespace

FolderWatcher::FolderWatcher(QObject* parent) : QObject(parent) {
    settle_.setSingleShot(true);
    settle_.setInterval(SettleMs);
    connect(&settle_, &QTimer::timeout, this, &FolderWatcher::changed);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (!settle_.isActive()) settle_.start();
    });
}

void FolderWatcher::Watch(const QByteArray& folder) {
    const QString path = ShownPath(folder);
    if (watcher_.directories() == QStringList{path}) return;
    if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
    // A folder that cannot be watched (no inotify left) is still shown, just not followed.
    watcher_.addPath(path);
}
