// A Save As dialog the test answers: each answer taken front first, an empty
// one or none left cancelling; the path each dialog suggested is kept.
#pragma once

#include <QString>
#include <QStringList>

#include "controls/SaveAsDialog.h"

class AnsweredSaveAsDialog : public SaveAsDialog {
  public:
    AnsweredSaveAsDialog(QStringList& answers, QStringList& suggestions)
        : answers_(answers), suggestions_(suggestions) {}
    std::optional<QString> ShowSave(QWidget&, const QString& suggested) override {
        suggestions_.append(suggested);
        const QString answer = answers_.isEmpty() ? QString() : answers_.takeFirst();
        if (answer.isEmpty()) return std::nullopt;
        return answer;
    }

  private:
    QStringList& answers_;
    QStringList& suggestions_;
};
