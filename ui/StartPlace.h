// Where the window opens for a path it is started with: a folder is browsed,
// a file is selected in its folder's file list.
#pragma once

#include <QByteArray>
#include <QString>

struct StartPlace {
    QByteArray Folder;  // to browse, as the file system resolves it; empty: the start folder
    QByteArray Name;    // to select in the file list; empty: none
    QString Refusal;    // why the path is not opened or its file not selected; empty: none
};

StartPlace FindStartPlace(const QByteArray& path);
