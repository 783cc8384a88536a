// The two folders the window works with: the one that holds the program and its
// user guide, and the one Extract Files recreates the packed files in.
#pragma once

#include <QString>
#include <string>

struct ProgramFolders {
    QString Guide;                // holds readme.txt, beside the program
    QString Extract;              // receives what Extract Files unpacks
    bool MadeOnFirstUse = false;  // Extract, which need not be there yet
};

// The folder that holds the running program, as Qt writes paths.
QString ProgramFolder();

// A build or a home install extracts into the program's own folder, which is the
// user's. A packaged program's folder belongs to the package manager and cannot
// be written by its users: each extracts into a Korvanel folder of their own.
ProgramFolders FoldersOf(const QString& programFolder, bool packaged);

// $XDG_DATA_HOME/korvanel, or ~/.local/share/korvanel where XDG_DATA_HOME is
// unset or not an absolute path.
QString UserKorvanelFolder();

// Makes the folder, and those above it, where missing; throws modBinary::Error
// naming it when it cannot.
void MakeExtractFolder(const std::string& folder);
