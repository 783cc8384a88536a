// A folder dialog the test answers: each answer taken front first, an empty
// one or none left cancelling; the folder each dialog started in is kept.
#pragma once

#include <QString>
#include <QStringList>

#include "controls/FolderChooser.h"

class AnsweredFolderChooser : public FolderChooser {
  public:
    AnsweredFolderChooser(QStringList& answers, QStringList& starts)
        : answers_(answers), starts_(starts) {}
    std::optional<QString> ChooseFolder(QWidget&, const QString&, const QString& start) override {
        starts_.append(start);
        const QString answer = answers_.isEmpty() ? QString() : answers_.takeFirst();
        if (answer.isEmpty()) return std::nullopt;
        return answer;
    }

  private:
    QStringList& answers_;
    QStringList& starts_;
};
