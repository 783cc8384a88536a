// What korvanel's command line names: a path to open, or a file manager's
// action on the files it names. Qt reads none of it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>
#include <iosfwd>
#include <optional>
#include <vector>

// The first path, as the file system's bytes; none when no path was given.
// Every argument left out is named on notes, with why. An argument that begins
// with "-" is a path only after "--".
std::optional<QByteArray> StartPath(int argc, const char* const argv[], std::ostream& notes);

enum class StartMode {
    Browse,       // korvanel [PATH]: the window, at PATH
    ExtractHere,  // korvanel --extract-here FILE...: each unpacked beside itself, no window
    Add,          // korvanel --add FILE...: the window, the files on its list
    Combine,      // korvanel --combine FILE...: the files packed into one, no window
};

struct StartRequest {
    StartMode Mode = StartMode::Browse;
    std::vector<QByteArray> Paths;  // the file system's bytes; Browse has at most one
};

// --extract-here, --add and --combine come first; every argument after them is a path
// (a first "--" aside). Without them, "--" comes before a path that begins
// with "-". What is left out is named on notes.
StartRequest ReadStartArguments(int argc, const char* const argv[], std::ostream& notes);

// The paths --add names, as a file manager's drop would bring them.
QList<QUrl> AsDroppedFiles(const std::vector<QByteArray>& paths);
