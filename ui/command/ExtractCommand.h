// The extract the window's commands run, Extract Files, Extract Here and Extract To alike.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "WindowCommand.h"
#include "modBinary.h"

class CommandEngine;

struct ExtractPlace {
    std::string CombinedPath;    // the file system's bytes
    std::string Destination;     // likewise
    QString Folder;              // Destination as the user is told it
    bool MakeFolder = false;     // Destination need not be there yet
    QString WritesWhere;         // the way out's start: "Extract Files writes into ..."
    bool ProgramFolder = false;  // Destination holds the program
    modBinary::StartupFileGuard StartupFiles;  // as the user answered
    // The names whose files the user agreed to replace; unset where no one was asked.
    std::optional<std::vector<std::string>> Replacing;
    std::vector<std::size_t> Only;  // the entries to extract; all when empty
};

// Unpacks into the destination, never replacing a program there nor the user
// guide at guidePath; a failure says how many files stayed and what the user can do.
// What a stopped run left there is named in leftovers.
WindowCommand::Command ExtractCommand(CommandEngine& engine, ExtractPlace place,
                                      std::string guidePath, modBinary::LeftoverLines* leftovers);
