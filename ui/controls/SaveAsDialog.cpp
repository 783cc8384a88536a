#include "SaveAsDialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QShortcutEvent>
#include <QStringList>
#include <QUrl>

namespace {

constexpr const char* DeleteBoxName = "chkDeleteAfter";

// Its Alt+D toggles it at once. Qt's check box shows the click for a moment
// first, and an Enter pressed meanwhile would save with the box as it was:
// the files deleted although the user had unchecked it.
class DeleteBox : public QCheckBox {
  public:
    using QCheckBox::QCheckBox;

  protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::Shortcut || static_cast<QShortcutEvent*>(event)->isAmbiguous())
            return QCheckBox::event(event);
        setFocus(Qt::ShortcutFocusReason);
        click();
        return true;
    }
};

// Below the dialog's own rows. Only Qt's own dialog takes a control more; the
// desktop's would leave it out.
void AddDeleteBox(QFileDialog& dialog, bool checked) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* box = new DeleteBox(QStringLiteral("&Delete Files after combining"), &dialog);
    box->setObjectName(DeleteBoxName);
    box->setChecked(checked);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

std::optional<SaveAsChoice> QtSaveAsDialog::ShowSave(QWidget& owner, const SaveAsOffer& offer) {
    const std::unique_ptr<QFileDialog> dialog = Prepare(owner, offer);
    return Run(*dialog);
}

// Set up as QFileDialog::getSaveFileName(&owner, {}, suggested) sets up its
// dialog. No title or filter of our own: the dialog's defaults are what users
// see. It asks before replacing a file by default, and that is left on.
std::unique_ptr<QFileDialog> QtSaveAsDialog::Prepare(QWidget& owner, const SaveAsOffer& offer) {
    auto dialog = std::make_unique<QFileDialog>(&owner);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setSupportedSchemes({QStringLiteral("file")});
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    if (offer.DeleteAfter) AddDeleteBox(*dialog, *offer.DeleteAfter);
    if (!offer.Suggested.isEmpty()) dialog->selectFile(offer.Suggested);
    return dialog;
}

std::optional<SaveAsChoice> QtSaveAsDialog::Run(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QUrl chosen = dialog.selectedUrls().value(0);
    if (chosen.isEmpty()) return std::nullopt;
    const auto* box = dialog.findChild<QCheckBox*>(DeleteBoxName);
    return SaveAsChoice{chosen.isLocalFile() ? chosen.toLocalFile() : chosen.toString(),
                        box && box->isChecked()};
}
