#include "SelectionListBox.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <string>

#include "FittedRowDelegate.h"
#include "ListFocus.h"
#include "NativePath.h"
#include "ShownText.h"
#include "WrappedToolTips.h"
#include "modBinary.h"

SelectionListBox::SelectionListBox(QWidget* parent) : TrueFocusView(parent) {
    new FittedRowDelegate(*this);
    WrappedToolTips::Install(*this);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(false);  // dropped files go at the end, wherever they are let go
}

void SelectionListBox::AddFile(const QByteArray& folder, const QByteArray& name) {
    auto* row = new QListWidgetItem(ShownName(name), this);
    row->setToolTip(SelectionToolTip(folder, name));
    row->setData(Qt::AccessibleDescriptionRole, SelectionDescription(folder, name));
    scrollToItem(row);  // the newest row in sight, however the file was added
    added_.Say(tr("%1 added to the files to combine").arg(row->text()));
}

void SelectionListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        emit deletePressed();
        return;
    }
    TrueFocusView::keyPressEvent(event);
}

void SelectionListBox::dragEnterEvent(QDragEnterEvent* event) {
    // The base class is left out here and in the next two handlers: it would judge the data by
    // what the model takes and insert it as items.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void SelectionListBox::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void SelectionListBox::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasUrls()) return;
    event->acceptProposedAction();
    emit filesDropped(event->mimeData()->urls());
}

QString SelectionToolTip(const QByteArray& folder, const QByteArray& name) {
    return ShownName(name) + "\n" + SelectionDescription(folder, name);
}

QString SelectionDescription(const QByteArray& folder, const QByteArray& name) {
    const QString where = "Folder: " + ShownName(folder);
    const std::optional<std::string> stored =
        modBinary::ExtractedName(std::string(1, '\\').append(name.toStdString()));
    if (!stored) return where + "\nThis name cannot be stored in a combined file.";
    const QString storedName = QString::fromStdString(*stored);
    if (storedName.toUtf8() != name) return where + "\nStored as: " + storedName;
    return where;
}
