// A Save As dialog the test answers: each answer taken front first, an empty
// one or none left cancelling; the path each dialog suggested is kept.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "controls/SaveAsDialog.h"

class AnsweredSaveAsDialog : public SaveAsDialog {
  public:
    AnsweredSaveAsDialog(QStringList& answers, QStringList& suggestions)
        : answers_(answers), suggestions_(suggestions) {}
    std::optional<SaveAsChoice> ShowSave(QWidget&, const SaveAsOffer& offer) override {
        suggestions_.append(offer.Suggested);
        DeleteOffers.append(offer.DeleteAfter);
        const QString answer = answers_.isEmpty() ? QString() : answers_.takeFirst();
        if (answer.isEmpty()) return std::nullopt;
        const bool deleteAfter =
            offer.DeleteAfter &&
            (DeleteAnswers.isEmpty() ? *offer.DeleteAfter : DeleteAnswers.takeFirst());
        return SaveAsChoice{answer, deleteAfter};
    }

    // How each dialog offered the delete check box, if it did.
    QList<std::optional<bool>> DeleteOffers;
    // How the user leaves the check box where one is offered, taken front
    // first; none left leaves it as offered.
    QList<bool> DeleteAnswers;

  private:
    QStringList& answers_;
    QStringList& suggestions_;
};
