// Before an extract replaces a user's file with a stranger's, the user is asked
// about each file there in turn, named with what stands there and what would
// replace it: Replace, Replace all (it and every one after it), Keep existing,
// or Cancel. A startup file is asked about as such instead, and a folder or
// anything else that is not a file is left to the extract, which keeps it.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "modBinary.h"

class MessageBox;
class QWidget;
struct ExtractPlace;

// The names, as extracted, whose files the user agreed to replace; nothing
// once the user cancelled. found is what stands at the entries' names in
// place, listing the combined file's.
std::optional<std::vector<std::string>> AskAboutReplacing(
    MessageBox& messages, QWidget& owner, const QString& title, const ExtractPlace& place,
    const modBinary::CombinedListing& listing, const std::vector<modBinary::FileAtName>& found);
