// What was dropped on the selection list, sorted into the files to add and
// what is refused.
#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <vector>

struct DroppedFile {
    QByteArray Folder;  // the file system's bytes, as Add >> takes them
    QByteArray Name;
};

struct SortedDrop {
    std::vector<DroppedFile> Files;  // in the order dropped
    QStringList Refusals;            // one sentence each, naming what and why
};

// Only plain files (or links to them) on this computer are added.
SortedDrop SortDrop(const QList<QUrl>& urls);
