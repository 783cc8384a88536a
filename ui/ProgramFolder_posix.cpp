#include <QCoreApplication>

#include "ProgramFolders.h"

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }
