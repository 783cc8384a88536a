/*
 * Opens a menu on a file list where the row in question holds a file that modBinary can list. The
 * menu filters events of the list and of its viewport; OpensAt turns a context menu event into a
 * screen position and selects the row on the way, so that the actions find their file as the
 * list's selection.
 */
#include "CombinedFileMenu.h"

#include <QContextMenuEvent>

#include "FileListBox.h"
#include "NativePath.h"
#include "modBinary.h"

namespace {

// Read as an extract reads it: a file it would refuse is none.
bool IsCombinedFile(const QByteArray& path) {
    try {
        // Only the listing's success counts, not its result. Exceptions other than
        // modBinary::Error pass through to the caller.
        modBinary::ListFiles(path.toStdString());
    } catch (const modBinary::Error&) {
        return false;
    }
    return true;
}

}  // namespace

CombinedFileMenu::CombinedFileMenu(FileListBox& files)
    : QMenu(&files),
      ExtractFiles(addAction("Extract &Files")),
      ExtractHere(addAction("Extract &Here")),
      ExtractTo(addAction("Extract &To\u2026")),
      ShowContents(addAction("&Show Contents\u2026")),
      files_(files) {
    setAccessibleName("Combined file");
    ExtractFiles->setObjectName("mnuExtractFiles");
    ExtractHere->setObjectName("mnuExtractHere");
    ExtractTo->setObjectName("mnuExtractTo");
    ShowContents->setObjectName("mnuShowContents");
    files.installEventFilter(this);
    // Mouse requests arrive at the viewport, keyboard ones at the list that has the focus, so both
    // are filtered.
    files.viewport()->installEventFilter(this);
}

bool CombinedFileMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ContextMenu) return QMenu::eventFilter(watched, event);
    const auto& request = *static_cast<QContextMenuEvent*>(event);
    const std::optional<QPoint> at = OpensAt(request);
    // Consumed even without a menu, so that no other handler opens one instead.
    if (!at) return true;
    popup(*at);
    // From the keyboard, as menus opened by a key do: a screen reader hears where it is.
    if (request.reason() == QContextMenuEvent::Keyboard) setActiveAction(ExtractFiles);
    return true;
}

std::optional<QPoint> CombinedFileMenu::OpensAt(const QContextMenuEvent& event) {
    QModelIndex row = files_.currentIndex();
    QPoint at;
    if (event.reason() == QContextMenuEvent::Mouse) {
        // The event may come from the list or the viewport, whose local coordinates can differ;
        // the global position suits both.
        row = files_.indexAt(files_.viewport()->mapFromGlobal(event.globalPos()));
        at = event.globalPos();
    } else if (row.isValid()) {
        at = files_.viewport()->mapToGlobal(files_.visualRect(row).bottomLeft());
    }
    if (!row.isValid()) return std::nullopt;
    // Must come before selectedNativeName, which reads the selection. The row stays selected even
    // when no menu opens.
    files_.setCurrentIndex(row);
    const QByteArray name = files_.selectedNativeName();
    if (name.isEmpty() || !IsCombinedFile(JoinPath(files_.nativeFolder(), name)))
        return std::nullopt;
    return at;
}
