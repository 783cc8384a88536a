// The words a window's command ends with: what a failure left, what a stop left,
// and the question asked before names would collide.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "modBinary.h"

class CommandEngine;

// Extracts, and on a failure other than a bad combined file adds to its message
// what the user can do and how many files stayed; rethrows it as modBinary::Error.
void ExtractSayingWhatIsLeft(CommandEngine& engine, const std::string& combinedPath,
                             const std::string& destination,
                             const modBinary::ExtractOptions& options, const QString& folder);

QString StoppedExtractMessage(const modBinary::StoppedError& stopped, const QString& folder);
QString StoppedDeletingMessage(const modBinary::StoppedWhileDeletingError& stopped);
QString CollisionQuestion(const std::vector<modBinary::NameCollision>& collisions);
