// The program's main window with its engine held, for the tests on a real
// desktop: they act while a command runs, from outside, as a user would.
// Usage: korvanel_held [entry:N | deleting:N] [no-dialog]
//   entry:N     holds a command at its first report of entry N (from 0)
//   deleting:N  holds a combine before it deletes its source N (from 0)
//   no-dialog   the progress dialog never appears
// A held command goes on once the window asks it to stop. On stdout, one a
// line: "held", "focus: NAME", "dialog: STATUS|X,Y" (Cancel's centre in the
// dialog), "message: TITLE|TEXT" for every message box shown (without the line
// separators it is wrapped with), "menu: NAME" for every menu opened,
// "option: NAME|on" or "|off" when a menu item is switched,
// "files: FOLDER|NAME,NAME,...|SELECTED" whenever the file list changes,
// "note: TEXT|WHOLE" when the note after a success shows and "note gone" when
// it goes, "tooltip: TEXT" for every tooltip shown, and "in sight: LAST|COUNT"
// whenever the files to combine change or scroll: the last row wholly in sight
// (from 0, -1 for none) and how many rows there are.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <cstdio>
#include <utility>

#include "HeldEngine.h"
#include "command/ProgressDialog.h"
#include "controls/FileListBox.h"
#include "controls/FolderChooser.h"
#include "controls/MessageBox.h"
#include "controls/SaveAsDialog.h"
#include "frmBinary.h"

namespace {

void Say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

std::function<bool(const modBinary::Progress&)> HoldPoint(const QString& argument) {
    const QStringList parts = argument.split(':');
    if (parts.size() != 2) return {};
    const bool deleting = parts[0] == "deleting";
    const auto index = parts[1].toULongLong();
    return [deleting, index](const modBinary::Progress& now) {
        return now.Deleting == deleting && now.EntryIndex == index;
    };
}

class ShownWindows : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched->objectName() == "lblNote" && event->type() == QEvent::Hide) Say("note gone");
        if (event->type() != QEvent::Show) return false;
        if (watched->objectName() == "lblNote") {
            const auto* note = static_cast<QWidget*>(watched);
            Say("note: " + note->accessibleName() + "|" + note->toolTip());
        }
        if (watched->objectName() == "qtooltip_label")
            Say("tooltip: " + static_cast<QLabel*>(watched)->text().replace('\n', "\\n"));
        if (const auto* menu = qobject_cast<QMenu*>(watched)) Say("menu: " + menu->objectName());
        if (auto* box = qobject_cast<QMessageBox*>(watched))
            Say("message: " + box->windowTitle() + "|" +
                QString(box->text()).remove(QChar::LineSeparator).replace('\n', "\\n"));
        if (auto* dialog = qobject_cast<ProgressDialog*>(watched)) {
            const QPushButton* cancel = dialog->findChild<QPushButton*>("cmdCancel");
            const QPoint centre = cancel->mapTo(dialog, cancel->rect().center());
            Say("dialog: " + dialog->findChild<QLabel*>("lblStatus")->text() +
                QString("|%1,%2").arg(centre.x()).arg(centre.y()));
        }
        return false;
    }
};

// Told once for however many of the list's signals come before the event loop turns.
class FileListReport : public QObject {
  public:
    explicit FileListReport(FileListBox& list) : list_(list) {
        const auto later = [this] {
            if (!std::exchange(posted_, true))
                QMetaObject::invokeMethod(
                    this, [this] { Report(); }, Qt::QueuedConnection);
        };
        const QAbstractItemModel* model = list.model();
        connect(model, &QAbstractItemModel::modelReset, this, later);
        connect(model, &QAbstractItemModel::rowsInserted, this, later);
        connect(model, &QAbstractItemModel::rowsRemoved, this, later);
        connect(model, &QAbstractItemModel::layoutChanged, this, later);
        connect(model, &QAbstractItemModel::dataChanged, this, later);
        connect(list.selectionModel(), &QItemSelectionModel::selectionChanged, this, later);
        later();
    }

  private:
    void Report() {
        posted_ = false;
        QStringList names;
        for (int row = 0; row < list_.rowCount(); ++row)
            names.append(list_.model()->index(row, 0).data().toString());
        const QString line =
            "files: " + list_.folder() + "|" + names.join(',') + "|" + list_.selectedName();
        if (line != std::exchange(last_, line)) Say(line);
    }

    FileListBox& list_;
    bool posted_ = false;
    QString last_;
};

class SelectionReport : public QObject {
  public:
    explicit SelectionReport(QListWidget& list) : list_(list) {
        const auto later = [this] {
            if (!std::exchange(posted_, true))
                QMetaObject::invokeMethod(
                    this, [this] { Report(); }, Qt::QueuedConnection);
        };
        connect(list.model(), &QAbstractItemModel::rowsInserted, this, later);
        connect(list.model(), &QAbstractItemModel::rowsRemoved, this, later);
        connect(list.verticalScrollBar(), &QScrollBar::valueChanged, this, later);
    }

  private:
    void Report() {
        posted_ = false;
        int last = -1;
        for (int row = 0; row < list_.count(); ++row)
            if (list_.viewport()->rect().contains(list_.visualItemRect(list_.item(row))))
                last = row;
        Say(QString("in sight: %1|%2").arg(last).arg(list_.count()));
    }

    QListWidget& list_;
    bool posted_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    frmBinary::Services services;
    auto engine = std::make_unique<HeldEngine>();
    engine->HoldAt = HoldPoint(arguments.value(1));
    engine->UntilStopRequested = true;
    engine->WhileHeld = [] { Say("held"); };
    services.Engine = std::move(engine);
    if (arguments.contains("no-dialog")) services.Delay = std::make_unique<ManualProgressDelay>();
    ShownWindows shown;
    application.installEventFilter(&shown);
    QObject::connect(&application, &QApplication::focusChanged, [](QWidget*, QWidget* now) {
        if (now) Say("focus: " + now->objectName());
    });
    frmBinary window(QDir::currentPath(), std::move(services));
    const FileListReport files(*window.findChild<FileListBox*>("File1"));
    const SelectionReport selection(*window.findChild<QListWidget*>("List1"));
    for (const QAction* option : window.findChildren<QAction*>()) {
        QObject::connect(option, &QAction::toggled, [option](bool on) {
            Say("option: " + option->objectName() + (on ? "|on" : "|off"));
        });
    }
    window.show();
    return QApplication::exec();
}
