// Names from a combined file, the file system or the command line, made safe to
// print on one line; every message korvanel-cli prints goes through here.
#pragma once

#include <string>

// Control characters (C0, DEL and C1) would break the one-line-per-name shape
// of the output or drive the terminal, and bytes that are not UTF-8 would
// garble it, so all of them are shown as \xNN. The result holds none of them,
// so a second pass changes nothing.
std::string PrintableName(const std::string& utf8Name);

// A whole message, which may carry any name: every line made printable. Only the
// invalid-file message has a line of its own for its detail; any other line
// break comes from a name and is shown as \x0A.
std::string PrintableMessage(const std::string& message);
