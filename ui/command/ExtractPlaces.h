// Where Extract Here and Extract To write: beside the combined file, or in a
// folder the user chose. Either may be the program's own folder, which then
// takes no name the program reads there.
#pragma once

#include <QByteArray>
#include <QString>

#include "ExtractCommand.h"

// combinedFile as the file system's bytes; programFolder holds the program.
ExtractPlace BesideTheFile(const QByteArray& combinedFile, const QString& programFolder);
ExtractPlace IntoChosenFolder(const QByteArray& combinedFile, const QString& folder,
                              const QString& programFolder);
