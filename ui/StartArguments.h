// What korvanel's command line names, once Qt has taken its own options
// (-style, -platform, ...) out of it: at most one path to open.
#pragma once

#include <QByteArray>
#include <iosfwd>
#include <optional>

// The first path, as the file system's bytes; none when no path was given.
// Every argument left out is named on notes, with why. An argument that begins
// with "-" is a path only after "--": korvanel has no options of its own.
std::optional<QByteArray> StartPath(int argc, const char* const argv[], std::ostream& notes);
