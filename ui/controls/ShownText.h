// Names as the window shows them: a name may hold control characters (a line
// break, a tab, an escape), which would split a row of a list or a sentence of
// a message, or hide part of it; each is shown as a visible sign instead.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>

// Control characters (C0, DEL and C1) as "\xNN", as korvanel-cli prints them
// ("\x0A" for a line break), and the Unicode line and paragraph separators as
// "\u2028": never as a break, and in signs every font has. Everything else as
// it is.
QString ShownName(const QString& name);
// The same for a path or name as the file system's bytes.
QString ShownName(const QByteArray& native);

// An engine failure's words, whose line breaks come from names but for the one
// that sets off an invalid file's detail.
QString ShownEngineMessage(const std::string& what);
