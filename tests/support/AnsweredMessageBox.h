// Message boxes the test answers: each one shown is logged, each question
// answered from a list the test fills, as Enter would once it runs out: No,
// Keep existing.
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <vector>

#include "controls/MessageBox.h"

// For tables of answers.
Q_DECLARE_METATYPE(MessageBox::ReplaceAnswer)

struct ShownMessage {
    QString Text;
    QString Title;
    MessageBox::Icon Icon;
    QString Details = {};  // a question's, when it had more than it showed
};

struct MessageLog {
    std::vector<ShownMessage> Messages;
    std::vector<ShownMessage> Questions;              // Yes/No boxes, their Icon always None
    QList<bool> QuestionAnswers;                      // taken front first
    std::vector<ShownMessage> ReplaceQuestions;       // their Icon always None
    QList<MessageBox::ReplaceAnswer> ReplaceAnswers;  // taken front first
};

class AnsweredMessageBox : public MessageBox {
  public:
    explicit AnsweredMessageBox(MessageLog& log) : log_(log) {}
    void Show(QWidget& owner, const QString& text, const QString& title, Icon icon) override;
    bool AskYesNo(QWidget& owner, const QString& text, const QString& title,
                  const QString& details) override;
    ReplaceAnswer AskReplace(QWidget& owner, const QString& text, const QString& title) override;

  private:
    MessageLog& log_;
};
