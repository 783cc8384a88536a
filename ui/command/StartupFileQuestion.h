// A combined file comes from strangers: before an extract puts one of its files
// where programs read it when they start (over a hidden file or a shell's or a
// desktop's startup file, or as a new hidden file in the home folder), the
// user is asked, each such file named. No, the safe answer, leaves them out.
#pragma once

#include <QString>

#include "modBinary.h"

class MessageBox;
class QWidget;
struct ExtractPlace;

// The engine's guard as the user answered; nothing asked when there is no such
// file, or when the combined file cannot be read, which the extract then says.
modBinary::StartupFileGuard AskAboutStartupFiles(MessageBox& messages, QWidget& owner,
                                                 const QString& title, const ExtractPlace& place);
