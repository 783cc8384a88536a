// What the user is asked before an extract, from one look at its destination:
// each file there once, a startup file as such and, where replacing is asked
// about, any other as the user's own to replace or keep.
#pragma once

#include <QString>

class MessageBox;
class QWidget;
struct ExtractPlace;

// Fills place's StartupFiles and, with askReplacing, its Replacing, as the user
// answered; false when the user cancelled. Nothing is asked when the combined
// file cannot be read, which the extract then says; nothing is replaced then.
bool AskBeforeExtracting(MessageBox& messages, QWidget& owner, const QString& title,
                         ExtractPlace& place, bool askReplacing);
