// A combined file comes from strangers: before an extract puts one of its files
// where programs read it when they start (over a hidden file or a shell's or a
// desktop's startup file, or as a new hidden file in the home folder), the
// user is asked, each such file named. No, the safe answer, leaves them out.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "modBinary.h"

class MessageBox;
class QWidget;

// The engine's guard as the user answered about those of found that put a
// startup file at risk, its HomeFolder left to the caller; nothing asked when
// there is none.
modBinary::StartupFileGuard AskAboutStartupFiles(MessageBox& messages, QWidget& owner,
                                                 const QString& title,
                                                 const std::string& combinedPath,
                                                 const std::vector<modBinary::FileAtName>& found);
