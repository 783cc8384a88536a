// The combine that the window's Combine Files and korvanel --combine run alike.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "WindowCommand.h"
#include "modBinary.h"

class CommandEngine;

// Packs filePaths[i] + fileNames[i] into output, deleting them after when
// asked. Made once the Save As dialog has closed: the file it asked about
// before letting output be chosen, or none, is the only one it replaces.
// What a stopped run left in its folders is named in leftovers.
WindowCommand::Command CombineCommand(CommandEngine& engine, std::vector<std::string> filePaths,
                                      std::vector<std::string> fileNames, const QString& output,
                                      bool deleteAfter, modBinary::LeftoverLines* leftovers);

// A combine stopped while it packs has changed nothing, which the user is told.
WindowCommand::StopWords CombineStopWords();
