// What the user is told or asked before a combine: the engine's refusal, or
// the one question about files that would not come back as they were listed.
#pragma once

#include <string>
#include <vector>

class MessageBox;
class QWidget;

enum class CombineStart {
    Allowed,   // nothing to say, or the user chose Yes
    Refused,   // the engine would refuse the files, as the user was told
    Declined,  // the user chose not to combine files that would not come back as listed
};

// filePaths and fileNames as CombineFiles takes them: each file's folder, and
// "\" with its name. The engine's refusal, said: true when it refuses.
bool RefusedToCombine(MessageBox& messages, QWidget& owner,
                      const std::vector<std::string>& filePaths,
                      const std::vector<std::string>& fileNames, bool deleteAfter);

// The refusal, else the question, if either is due.
CombineStart AskBeforeCombining(MessageBox& messages, QWidget& owner,
                                const std::vector<std::string>& filePaths,
                                const std::vector<std::string>& fileNames, bool deleteAfter);
