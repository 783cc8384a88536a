/*
 * Builds a frmBinary whose dialogs, engine, thread starter and, on request, progress delay are
 * ones a test controls, then drives it through its named controls. The services move into the
 * window, while the harness keeps plain pointers to some of them and owns the answer lists they
 * refer to. A control, file or folder row that is not found ends the program through qFatal, so
 * callers need not check.
 */
#include "MainWindowHarness.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "AnsweredFolderChooser.h"
#include "AnsweredSaveAsDialog.h"
#include "controls/DirListBox.h"
#include "controls/FileListBox.h"

namespace {

template <class Control>
Control& Find(const frmBinary& form, const char* name) {
    auto* control = form.findChild<Control*>(name);
    if (!control) qFatal("the main window has no %s", name);
    return *control;
}

}  // namespace

// Runs while Form is being initialised, so Engine, Delay, Threads and the lists have to be
// declared before Form: a pointer declared after it would be set back to null by its own
// initialiser.
frmBinary::Services MainWindowHarness::MakeServices(DialogDelay delay) {
    frmBinary::Services services;
    services.SaveAs = std::make_unique<AnsweredSaveAsDialog>(SaveAsAnswers, SaveAsSuggestions);
    services.Folders = std::make_unique<AnsweredFolderChooser>(FolderAnswers, FolderStarts);
    services.Messages = std::make_unique<AnsweredMessageBox>(*this);
    auto engine = std::make_unique<HeldEngine>();
    Engine = engine.get();
    services.Engine = std::move(engine);
    auto threads = std::make_unique<RefusingThreadStarter>();
    Threads = threads.get();
    services.Threads = std::move(threads);
    // With the Real delay nothing is put in services.Delay, and the harness's Delay stays null.
    if (delay == DialogDelay::Manual) {
        auto manual = std::make_unique<ManualProgressDelay>();
        Delay = manual.get();
        services.Delay = std::move(manual);
    }
    return services;
}

MainWindowHarness::MainWindowHarness(const QString& programFolder, DialogDelay delay)
    : Form(std::make_unique<frmBinary>(programFolder, MakeServices(delay))) {}

void MainWindowHarness::Browse(const QString& folder) { Dir1().setPath(folder); }

void MainWindowHarness::Add(const QString& name) {
    if (!File1().selectName(name)) qFatal("no file %s to add", qPrintable(name));
    Press("cmdAdd");
}

void MainWindowHarness::Press(const char* button) { Find<QPushButton>(*Form, button).click(); }

void MainWindowHarness::Choose(const char* menuItem) { Find<QAction>(*Form, menuItem).trigger(); }

DirListBox& MainWindowHarness::Dir1() const { return Find<DirListBox>(*Form, "Dir1"); }

FileListBox& MainWindowHarness::File1() const { return Find<FileListBox>(*Form, "File1"); }

QListWidget& MainWindowHarness::List1() const { return Find<QListWidget>(*Form, "List1"); }

QStringList MainWindowHarness::ListedFiles() const {
    QStringList names;
    const QAbstractItemModel& model = *File1().model();
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.index(row, 0).data().toString());
    return names;
}

QStringList MainWindowHarness::SelectionRows() const {
    QStringList rows;
    for (int row = 0; row < List1().count(); ++row) rows.append(List1().item(row)->text());
    return rows;
}

QModelIndex RowShowing(const QAbstractItemView& view, const QString& text) {
    const QAbstractItemModel& model = *view.model();
    // Recursive matching reaches rows nested under others; the 1 ends the search at the first hit,
    // so a text shown twice gives the earlier row.
    const QModelIndexList found = model.match(model.index(0, 0), Qt::DisplayRole, text, 1,
                                              Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? QModelIndex() : found.first();
}

void OpenFolderRow(DirListBox& list, const QString& text) {
    const QModelIndex row = RowShowing(list, text);
    if (!row.isValid()) qFatal("no folder row %s", qPrintable(text));
    // The key press acts on the current row, so this has to come first.
    list.setCurrentIndex(row);
    QTest::keyClick(&list, Qt::Key_Return);
}
