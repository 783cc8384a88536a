#include "frmContents.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "CenterForm.h"
#include "command/OutcomeWords.h"
#include "controls/FolderChooser.h"
#include "controls/MessageBox.h"
#include "controls/NativePath.h"
#include "controls/WrappedToolTips.h"

namespace {

enum Column { NameColumn, SizeColumn, ReplacesColumn, ComesBackColumn };

QString Shown(const std::string& name) {
    return QString::fromStdString(modBinary::PrintableName(name));
}

QString Bytes(std::int64_t count) {
    return QString::fromStdString(modBinary::Grouped(count)) + (count == 1 ? " byte" : " bytes");
}

// The listing's names taken now; every entry of such a name would replace its file.
std::set<std::string> TakenNames(const std::vector<modBinary::FileAtName>& found) {
    std::set<std::string> taken;
    for (const modBinary::FileAtName& file : found)
        if (file.Existing) taken.insert(file.FileName);
    return taken;
}

QString Summary(const QString& combined, const modBinary::CombinedListing& listing,
                const QString& near) {
    std::int64_t total = 0;
    for (const modBinary::ListedEntry& entry : listing.Entries) total += entry.Entry.DataSize;
    const std::size_t count = listing.Entries.size();
    return QString(
               "%1 holds %2 %3, %4 in all. Replaces tells whether a file of the name is in "
               "%5 now.")
        .arg(combined, QString::fromStdString(modBinary::Grouped(static_cast<std::int64_t>(count))),
             count == 1 ? "file" : "files", Bytes(total), FromHome(QDir::toNativeSeparators(near)));
}

}  // namespace

frmContents::frmContents(QWidget& owner, const QByteArray& combinedFile,
                         const modBinary::CombinedListing& listing,
                         const std::vector<modBinary::FileAtName>& found, const QString& near,
                         FolderChooser& folders)
    : QDialog(&owner), near_(near), folders_(folders) {
    const QString combined = ShownPath(LastName(combinedFile));
    setObjectName("frmContents");
    setWindowTitle("Contents of " + combined);
    summary_ = Summary(combined, listing, near);
    lblSummary = new QLabel(summary_, this);
    lblSummary->setObjectName("lblSummary");
    lblSummary->setTextFormat(Qt::PlainText);
    lvwEntries = new QTreeWidget(this);
    lvwEntries->setObjectName("lvwEntries");
    lvwEntries->setAccessibleName("Contents");
    lvwEntries->setAccessibleDescription("The files " + combined +
                                         " holds; Extract… extracts those selected");
    lvwEntries->verticalScrollBar()->setAccessibleName("Place in the contents");
    lvwEntries->horizontalScrollBar()->setAccessibleName("Place along the row");
    lvwEntries->setHeaderLabels({"Name", "Size", "Replaces", "Comes back as"});
    lvwEntries->setRootIsDecorated(false);
    lvwEntries->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cmdExtractChosen = new QPushButton("&Extract\u2026", this);
    cmdExtractChosen->setObjectName("cmdExtractChosen");
    cmdExtractChosen->setAccessibleDescription(
        "Extracts the selected files into a folder you choose");
    cmdExtractChosen->setDefault(true);
    cmdClose = new QPushButton("Close", this);
    cmdClose->setObjectName("cmdClose");
    FillRows(listing, found);
    connect(cmdExtractChosen, &QPushButton::clicked, this, &frmContents::cmdExtractChosen_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(lvwEntries, &QTreeWidget::itemSelectionChanged, this,
            [this] { cmdExtractChosen->setEnabled(!SelectedEntries().empty()); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdExtractChosen);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSummary);
    layout->addWidget(lvwEntries);
    layout->addLayout(buttons);
    lvwEntries->selectAll();
    Form_Load();
}

// Each entry in the order it is stored, as an extract of them all writes them:
// of several of one name, the last is the one that stays.
void frmContents::FillRows(const modBinary::CombinedListing& listing,
                           const std::vector<modBinary::FileAtName>& found) {
    const std::set<std::string> taken = TakenNames(found);
    for (std::size_t index = 0; index < listing.Entries.size(); ++index) {
        const modBinary::ListedEntry& listed = listing.Entries[index];
        const std::string stored = modBinary::StoredName(listed.Entry);
        auto* row = new QTreeWidgetItem(lvwEntries);
        row->setText(NameColumn, Shown(stored));
        row->setText(SizeColumn, Bytes(listed.Entry.DataSize));
        row->setTextAlignment(SizeColumn, Qt::AlignRight | Qt::AlignVCenter);
        row->setText(ReplacesColumn, taken.count(listed.FileName) != 0 ? "yes" : "no");
        if (stored != listed.FileName)
            row->setText(ComesBackColumn, Shown(listed.FileName));
        else
            row->setData(ComesBackColumn, Qt::AccessibleTextRole, "the same name");
        row->setData(NameColumn, Qt::UserRole, QVariant::fromValue(index));
    }
    for (int column = NameColumn; column <= ComesBackColumn; ++column)
        lvwEntries->resizeColumnToContents(column);
}

// As wide as the columns need; the summary broken to that width as messages
// are, a path only where it fills a line.
void frmContents::Form_Load() {
    const int width = std::max(lvwEntries->header()->length() + 40, 420);
    lblSummary->setText(WrappedLines(summary_, lblSummary->font(), width - 20));
    resize(sizeHint().expandedTo(QSize(width, 320)));
    CenterForm(*this);
}

const std::optional<ContentsChoice>& frmContents::Choice() const { return choice_; }

std::vector<std::size_t> frmContents::SelectedEntries() const {
    std::vector<std::size_t> entries;
    for (int row = 0; row < lvwEntries->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = lvwEntries->topLevelItem(row);
        if (item->isSelected())
            entries.push_back(item->data(NameColumn, Qt::UserRole).toULongLong());
    }
    return entries;
}

void frmContents::cmdExtractChosen_Click() {
    std::vector<std::size_t> entries = SelectedEntries();
    if (entries.empty()) return;
    const std::optional<QString> folder = folders_.ChooseFolder(*this, "Extract To", near_);
    if (!folder) return;
    choice_ = ContentsChoice{std::move(entries), *folder};
    accept();
}

std::optional<ContentsChoice> ShowContents(QWidget& owner, const QByteArray& combinedFile,
                                           FolderChooser& folders, MessageBox& messages) {
    const std::string path = combinedFile.toStdString();
    const QByteArray near = ParentFolder(combinedFile);
    modBinary::CombinedListing listing;
    std::vector<modBinary::FileAtName> found;
    try {
        listing = modBinary::ListFiles(path);
        found = modBinary::LookAtDestination(path, near.toStdString(), {}, {});
    } catch (const modBinary::InvalidFileError& error) {
        messages.Show(owner, QString::fromStdString(error.what()), "Invalid File",
                      MessageBox::Icon::None);
        return std::nullopt;
    } catch (const modBinary::Error& error) {
        messages.Show(owner, QString::fromStdString(error.what()), "Show Contents",
                      MessageBox::Icon::Stop);
        return std::nullopt;
    }
    frmContents contents(owner, combinedFile, listing, found, ShownPath(near), folders);
    contents.exec();
    return contents.Choice();
}
