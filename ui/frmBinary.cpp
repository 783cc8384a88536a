/*
 * Runs the main window, where the user walks through drives and folders, gathers files in a list,
 * and packs them into one file or extracts such a file. The drive, folder and file lists correct
 * each other through their signals when a folder cannot be read. The gathered files are held as
 * rows of List1 and, in step with them, in filePaths_ and fileNames_. The combine and extract
 * handlers ask their questions first, then give a command to RunCommand, which runs it, refreshes
 * the window and reports.
 */
#include "frmBinary.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "CenterForm.h"
#include "ClassicFont.h"
#include "DroppedFiles.h"
#include "ProgramIcon.h"
#include "StartPlace.h"
#include "Twips.h"
#include "command/CombineCommand.h"
#include "command/CombineQuestions.h"
#include "command/CommandEngine.h"
#include "command/ExtractCommand.h"
#include "command/ExtractPlaces.h"
#include "command/ExtractQuestions.h"
#include "command/OrMade.h"
#include "command/OutcomeWords.h"
#include "command/ProgressDelay.h"
#include "command/ThreadStarter.h"
#include "command/WindowCommand.h"
#include "controls/CheckableMenuItem.h"
#include "controls/CombinedFileMenu.h"
#include "controls/DirListBox.h"
#include "controls/DriveListBox.h"
#include "controls/FileListBox.h"
#include "controls/FolderChooser.h"
#include "controls/MessageBox.h"
#include "controls/MnemonicStyle.h"
#include "controls/NativePath.h"
#include "controls/OpenFolderButton.h"
#include "controls/PassingNote.h"
#include "controls/SaveAsDialog.h"
#include "controls/SelectionListBox.h"
#include "controls/WrappedToolTips.h"
#include "frmAbout.h"
#include "frmContents.h"
#include "frmHelp.h"

namespace {

// At 96 DPI, with 15 twips to a pixel, the client area is 498 by 231 pixels.
constexpr int ClientWidthTwips = 7470;
constexpr int ClientHeightTwips = 3465;

constexpr double ControlPointSize = 8.25;

QFont ButtonFont() {
    QFont font = ClassicFont(ControlPointSize);
    font.setBold(true);
    return font;
}

// Encodes text into the bytes the file system uses. Names picked in the file list skip this step:
// they are kept as native bytes from the start.
std::string ToEnginePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The current folder's own bytes, which its text might not give back.
QByteArray StartFolder() {
    // The overload with an error code does not throw when the current folder is gone or out of
    // reach; Qt's text for it is used then.
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error) return QFile::encodeName(QDir::currentPath());
    return NativeBytes(current);
}

bool Exists(const std::string& path) { return modBinary::StatusOfPath(path, false).has_value(); }

// Brought forward means seen: a minimised window is restored first.
void BringForward(QWidget& form) {
    // Clears the minimised bit and leaves the others, so a maximised window comes back maximised.
    form.setWindowState(form.windowState() & ~Qt::WindowMinimized);
    form.show();
    form.raise();
    form.activateWindow();
}

// Shows one window of a kind at a time. WA_DeleteOnClose destroys the form when it is closed,
// which sets the QPointer to null, so the next call makes a new one; until then the open form is
// brought forward.
template <class Form, class MakeForm>
void ShowOnce(QPointer<Form>& form, MakeForm makeForm) {
    if (!form) {
        form = makeForm();
        form->setAttribute(Qt::WA_DeleteOnClose);
    }
    BringForward(*form);
}

}  // namespace

frmBinary::frmBinary(QString programFolder) : frmBinary(std::move(programFolder), Services{}) {}

// One folder serves both as the place of the guide and as the place Extract Files writes into.
frmBinary::frmBinary(QString programFolder, Services services)
    : frmBinary(ProgramFolders{programFolder, programFolder}, std::move(services)) {}

frmBinary::frmBinary(ProgramFolders folders) : frmBinary(std::move(folders), Services{}) {}

// WindowCommand is given *progressDelay_ and *threads_, so both must be declared before command_
// in the class: members are initialised in the order of their declaration, not of this list.
frmBinary::frmBinary(ProgramFolders folders, Services services)
    : programFolder_(std::move(folders.Guide)),
      extractFolder_(std::move(folders.Extract)),
      makeExtractFolder_(folders.MadeOnFirstUse),
      comdiag1(OrMade<QtSaveAsDialog>(std::move(services.SaveAs))),
      messageBox_(OrMade<QtMessageBox>(std::move(services.Messages))),
      engine_(OrMade<ModBinaryEngine>(std::move(services.Engine))),
      progressDelay_(OrMade<QtProgressDelay>(std::move(services.Delay))),
      threads_(OrMade<QtThreadStarter>(std::move(services.Threads))),
      folderChooser_(OrMade<QtFolderChooser>(std::move(services.Folders))),
      command_(std::make_unique<WindowCommand>(*this, *progressDelay_, *threads_)) {
    setWindowTitle("Korvanel");
    setWindowIconText(windowTitle());
    setWindowIcon(ProgramIcon());
    // A fixed single border: a close box and no minimise or maximise button. On
    // Windows the border is a dialog's, not one to drag (X11's managers ignore it).
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The controls must exist before they are named, placed and connected, so this call comes
    // first.
    CreateControls();
    NameControls();
    PlaceControls();
    CreateMenu();
    // Ties the window's size to its layout's size hint, and so to the fixed size PlaceControls
    // gave client_ plus the menu bar.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Must come before ShowStartFolder: the first folder reaches the file list through the signal
    // Dir1 raises, which would be lost if nothing were connected yet.
    ConnectEvents();
    ShowStartFolder();
    adjustSize();
    Form_Load();
}

frmBinary::~frmBinary() = default;

// Entry i here, entry i of FileNames and row i of List1 describe the same file whenever the list
// has rows.
const std::vector<std::string>& frmBinary::FilePaths() const { return filePaths_; }

const std::vector<std::string>& frmBinary::FileNames() const { return fileNames_; }

void frmBinary::CreateControls() {
    client_ = new QWidget(this);
    setCentralWidget(client_);
    Dir1 = new DirListBox(client_);
    Drive1 = new DriveListBox(client_);
    File1 = new FileListBox(client_);
    cmdAdd = new QPushButton("Add >>", client_);
    cmdClear = new QPushButton("Clear", client_);
    cmdExtract = new QPushButton("Extract Files", client_);
    cmdCombine = new QPushButton("Combine Files", client_);
    List1 = new SelectionListBox(client_);
    lblNote = new PassingNote(client_);
    // Takes the note by reference, so lblNote has to be created first; the menu below needs File1
    // in the same way.
    cmdOpenFolder = new OpenFolderButton(*lblNote, client_);
    mnuCombinedFile = new CombinedFileMenu(*File1);
    Dir1->setObjectName("Dir1");
    Drive1->setObjectName("Drive1");
    File1->setObjectName("File1");
    cmdAdd->setObjectName("cmdAdd");
    cmdClear->setObjectName("cmdClear");
    cmdExtract->setObjectName("cmdExtract");
    cmdCombine->setObjectName("cmdCombine");
    List1->setObjectName("List1");
    lblNote->setObjectName("lblNote");
    cmdOpenFolder->setObjectName("cmdOpenFolder");
    mnuCombinedFile->setObjectName("mnuCombinedFile");
    client_->setFont(ClassicFont(ControlPointSize));
    // The cast gives the braced list a single element type, without which the loop would not
    // compile.
    for (QPushButton* button :
         {cmdAdd, cmdClear, cmdExtract, cmdCombine, static_cast<QPushButton*>(cmdOpenFolder)})
        button->setFont(ButtonFont());
    cmdExtract->setToolTip("Extracts the selected combined file into " +
                           QDir::toNativeSeparators(extractFolder_));
    // The folder's path in the tooltip can be long, so the text is wrapped.
    WrappedToolTips::Install(*cmdExtract);
}

void frmBinary::NameControls() {
    Dir1->setAccessibleName("Folders");
    Dir1->setAccessibleDescription(
        "The open folder's path and its subfolders; Enter opens a folder, Backspace the one "
        "above");
    Drive1->setAccessibleName("Drive");
    Drive1->setAccessibleDescription("The volume whose folders are shown");
    File1->setAccessibleName("Files");
    File1->setAccessibleDescription(
        "The files of the open folder; Enter adds the selected one to the files to combine");
    List1->setAccessibleName("Files to combine");
    List1->setAccessibleDescription(
        "Combine Files packs these into one file; Delete takes the selected one off");
    cmdAdd->setAccessibleDescription("Adds the file selected in Files to the files to combine");
    cmdClear->setAccessibleDescription("Empties the files to combine");
    cmdCombine->setAccessibleDescription(
        "Packs the files to combine into one file, whose name is asked next");
    cmdOpenFolder->setAccessibleDescription(
        "Opens the folder the files were extracted into in the file manager");
}

void frmBinary::PlaceControls() {
    struct Placement {
        QWidget* Control;
        int Left, Top, Width, Height;  // twips; a negative edge lies just outside the client area
    };
    const Placement placements[] = {
        {Dir1, 105, -15, 1905, 3015},           {Drive1, 105, 3045, 1920, 315},
        {File1, 2070, -30, 1620, 3405},         {cmdAdd, 3765, 240, 1335, 360},
        {cmdClear, 3765, 630, 1335, 360},       {cmdExtract, 3765, 1035, 1335, 375},
        {cmdCombine, 3765, 1440, 1335, 375},    {List1, 5160, 0, 2250, 3375},
        {lblNote, 3765, 1875, 1335, 1110},  // the free room below the buttons
        {cmdOpenFolder, 3765, 3000, 1335, 375},
    };
    // At 96 DPI, Dir1's 105, -15, 1905 and 3015 twips become 7, -1, 127 and 201 pixels, so its top
    // edge lies one pixel above the client area.
    const double dpi = Twips::LogicalDpi(*this);
    for (const Placement& placement : placements)
        placement.Control->setGeometry(
            Twips::ToPixels(placement.Left, placement.Top, placement.Width, placement.Height, dpi));
    client_->setFixedSize(Twips::ToPixels(ClientWidthTwips, dpi),
                          Twips::ToPixels(ClientHeightTwips, dpi));
}

void frmBinary::CreateMenu() {
    QMenuBar* bar = menuBar();
    // A style is not owned by the widgets that use it; made after the menu bar,
    // it is destroyed after it too.
    auto* mnemonics = new MnemonicStyle;
    mnemonics->setParent(this);
    bar->setStyle(mnemonics);
    mnuopts = bar->addMenu("&Options");
    mnuopts->setObjectName("mnuopts");
    mnuopts->setStyle(mnemonics);
    mnuDelFiles = mnuopts->addAction("&Delete Files after combining");
    mnuDelFiles->setObjectName("mnuDelFiles");
    mnuDelFiles->setCheckable(true);
    // Deleting the sources is the default; cmdCombine_Click reads this mark at the start of each
    // combine.
    mnuDelFiles->setChecked(true);
    HearCheckedOrNot(*mnuDelFiles);  // it deletes the user's files: off must be heard too
    mnuAbout = bar->addAction("&About");
    mnuAbout->setObjectName("mnuAbout");
    mnuHelp = bar->addAction("&Help");
    mnuHelp->setObjectName("mnuHelp");
    mnuHelp->setShortcut(QKeySequence::HelpContents);
    mnuExit = bar->addAction("E&xit");
    mnuExit->setObjectName("mnuExit");
}

void frmBinary::ConnectEvents() {
    connect(Drive1, &DriveListBox::changed, this, &frmBinary::Drive1_Change);
    connect(Dir1, &DirListBox::changed, this, &frmBinary::Dir1_Change);
    connect(Dir1, &DirListBox::readFailed, this, &frmBinary::ReportUnreadable);
    connect(File1, &FileListBox::readFailed, this, &frmBinary::ReportUnreadable);
    // When the file list finds its folder gone, the folder list is read again.
    connect(File1, &FileListBox::folderLost, Dir1, &DirListBox::refresh);
    connect(File1, &FileListBox::enterPressed, this, &frmBinary::cmdAdd_Click);
    // A double-click, not Qt's activation, which a desktop may give a single click.
    connect(File1, &QAbstractItemView::doubleClicked, this, &frmBinary::cmdAdd_Click);
    connect(List1, &SelectionListBox::deletePressed, this, &frmBinary::List1_KeyDelete);
    connect(List1, &SelectionListBox::filesDropped, this, &frmBinary::List1_Drop);
    connect(cmdAdd, &QPushButton::clicked, this, &frmBinary::cmdAdd_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmBinary::cmdClear_Click);
    connect(cmdCombine, &QPushButton::clicked, this, &frmBinary::cmdCombine_Click);
    connect(cmdExtract, &QPushButton::clicked, this, &frmBinary::cmdExtract_Click);
    connect(cmdOpenFolder, &OpenFolderButton::openFailed, this, &frmBinary::ReportUnreadable);
    // The menu item and the Extract Files button share one handler, so they have the same
    // destination and the same checks.
    connect(mnuCombinedFile->ExtractFiles, &QAction::triggered, this, &frmBinary::cmdExtract_Click);
    connect(mnuCombinedFile->ExtractHere, &QAction::triggered, this,
            &frmBinary::mnuExtractHere_Click);
    connect(mnuCombinedFile->ExtractTo, &QAction::triggered, this, &frmBinary::mnuExtractTo_Click);
    connect(mnuCombinedFile->ShowContents, &QAction::triggered, this,
            &frmBinary::mnuShowContents_Click);
    connect(mnuAbout, &QAction::triggered, this, &frmBinary::mnuAbout_Click);
    connect(mnuHelp, &QAction::triggered, this, &frmBinary::mnuHelp_Click);
    connect(mnuExit, &QAction::triggered, this, &frmBinary::mnuExit_Click);
}

void frmBinary::ShowStartFolder() {
    const QByteArray start = StartFolder();
    // The drive list is given text and the folder list the native bytes, so a folder name that
    // text cannot hold still opens.
    Drive1->setDrive(ShownPath(start));
    Dir1->setNativePath(start);  // raises Dir1_Change, which fills the file list
}

// Opens the folder found for the path and selects the file named in it, if there is one. The order
// of the conditions matters: the name can be selected only after Dir1 has opened the folder and
// Dir1_Change has filled File1. A refusal is reported last, with the folder already on view.
void frmBinary::OpenAt(const QByteArray& path) {
    const StartPlace place = FindStartPlace(path);
    // A folder that cannot be read says so itself.
    if (!place.Folder.isEmpty() && Dir1->setNativePath(place.Folder) && !place.Name.isEmpty())
        File1->selectNativeName(place.Name);
    if (!place.Refusal.isEmpty()) ReportUnreadable(place.Refusal);
}

void frmBinary::Form_Load() { CenterForm(*this); }

// If the chosen volume cannot be opened, the folder list stays where it was, and the drive list is
// set back to match it.
void frmBinary::Drive1_Change() {
    if (!Dir1->setPath(Drive1->drive())) Drive1->setDrive(Dir1->path());
}

// Going from /a to an unreadable /b leaves File1 on /a, so Dir1 is sent back there, which raises
// this method again. If /a fails by then too, File1's folder equals Dir1's, and that comparison
// ends the exchange instead of letting it go round for ever.
void frmBinary::Dir1_Change() {
    // Volumes nest inside each other's folders here: the drive list follows the
    // folder list across a mount point, so that it always names the volume shown.
    Drive1->setDrive(Dir1->path());
    // Back to the folder the file list still shows, unless that is the one that failed.
    if (!File1->setNativePath(Dir1->nativePath()) && !File1->nativeFolder().isEmpty() &&
        File1->nativeFolder() != Dir1->nativePath())
        Dir1->setNativePath(File1->nativeFolder());
}

void frmBinary::cmdAdd_Click() {
    const QByteArray name = File1->selectedNativeName();
    if (name.isEmpty()) return;  // an empty row would make the next combine fail
    AddToList(File1->nativeFolder(), name);
}

// Adds the file as the last row and writes its folder and name into the last entries of the two
// vectors. Resizing to the row count also absorbs the blank entry that cmdClear_Click leaves:
// after a clear, the first file gives one row, resize(1) keeps that one entry, and the lines below
// overwrite it.
void frmBinary::AddToList(const QByteArray& folder, const QByteArray& name) {
    List1->AddFile(folder, name);
    const auto rows = static_cast<std::size_t>(List1->count());
    filePaths_.resize(rows);
    fileNames_.resize(rows);
    // Names are stored with a leading backslash, so "a.txt" is kept as "\a.txt"; SourcePath
    // receives the folder and this form of the name together.
    fileNames_.back() = std::string(1, '\\').append(name.toStdString());
    filePaths_.back() = folder.toStdString();
}

// Leaves one blank entry in each vector although the list has no rows. cmdCombine_Click therefore
// tests List1's count, not the vectors' size, to tell whether there is anything to combine.
void frmBinary::cmdClear_Click() {
    List1->clear();
    filePaths_.assign(1, std::string());
    fileNames_.assign(1, std::string());
}

// With three rows and the last, row 2, taken off, two remain and min(2, 1) selects row 1; a row
// taken from the middle leaves its number to the one after it.
void frmBinary::List1_KeyDelete() {
    const int row = List1->currentRow();
    // A list can have a current row that is not selected; Delete then does nothing, so no row goes
    // that the user does not see marked.
    if (row < 0 || !List1->currentItem()->isSelected()) return;
    RemoveRow(row);
    // The next row is selected, so that Delete again takes that one off.
    if (List1->count() > 0) List1->setCurrentRow(std::min(row, List1->count() - 1));
}

// Takes the row out of the list and both vectors together, since a later combine pairs them by
// index. The row must exist: nothing here checks its range.
void frmBinary::RemoveRow(int row) {
    // takeItem hands ownership of the item to the caller, so it has to be deleted here.
    delete List1->takeItem(row);
    filePaths_.erase(filePaths_.begin() + row);
    fileNames_.erase(fileNames_.begin() + row);
}

void frmBinary::List1_Drop(const QList<QUrl>& urls) {
    const SortedDrop drop = SortDrop(urls);
    // The files that can be taken are added even when others in the same drop are refused; the
    // refusals then share one message.
    for (const DroppedFile& file : drop.Files) AddToList(file.Folder, file.Name);
    if (!drop.Refusals.isEmpty())
        messageBox_->Show(*this, ListedLines(drop.Refusals), "Korvanel", MessageBox::Icon::Stop);
}

// Checks the list, asks the questions, has the output file chosen, and then runs the combine.
// Leaving at any of these steps starts no command and keeps the gathered files in the list.
void frmBinary::cmdCombine_Click() {
    if (List1->count() == 0) {
        messageBox_->Show(*this, "Please choose files to compile", "Warning",
                          MessageBox::Icon::Stop);
        return;
    }
    // Read once, so that the questions, the command, the tidying and the closing note agree on
    // whether sources are deleted.
    const bool DeleteAfter = mnuDelFiles->isChecked();
    if (AskBeforeCombining(*messageBox_, *this, filePaths_, fileNames_, DeleteAfter) !=
        CombineStart::Allowed) {
        File1->refresh();  // a source it names may be gone
        return;
    }
    const std::optional<SaveAsChoice> chosen = comdiag1->ShowSave(*this, {});
    if (!chosen) return;
    const QString& output = chosen->Path;
    std::vector<bool> existedBefore;
    // Noted before the command runs, because afterwards a file that was missing all along could
    // not be told from one the combine deleted.
    for (std::size_t row = 0; row < fileNames_.size(); ++row)
        existedBefore.push_back(Exists(modBinary::SourcePath(filePaths_[row], fileNames_[row])));
    RunCommand(
        "Combine Files", "Combining",
        CombineCommand(*engine_, FilePaths(), FileNames(), output, DeleteAfter,
                       command_->Leftovers()),
        CombineStopWords(),
        [&] {
            if (DeleteAfter) RemoveDeletedSources(existedBefore);
        },
        [output, DeleteAfter](std::size_t entries) {
            return CombinedNote(entries, output, DeleteAfter);
        });
}

// A file that was there and is gone now was deleted by the combine, which says
// in its message why any other source stays.
void frmBinary::RemoveDeletedSources(const std::vector<bool>& existedBefore) {
    // Goes from the last row to the first, because RemoveRow shifts the rows behind it while
    // existedBefore keeps its old numbering. With row 2 of four removed, rows 1 and 0 still match
    // their entries; going upwards, the old row 3 would be compared with entry 2.
    for (int row = List1->count() - 1; row >= 0; --row) {
        const auto at = static_cast<std::size_t>(row);
        if (existedBefore[at] && !Exists(modBinary::SourcePath(filePaths_[at], fileNames_[at])))
            RemoveRow(row);
    }
}

void frmBinary::cmdExtract_Click() {
    const QByteArray name = File1->selectedNativeName();
    // A name that is a single space counts as no choice, just like an empty one.
    if (name.isEmpty() || name == " ") {
        messageBox_->Show(*this, "Please choose a binary file to extract files from", "Error",
                          MessageBox::Icon::Stop);
        return;
    }
    ExtractPlace place;
    // Joined from native bytes, so a combined file whose name is not valid text can still be
    // opened.
    place.CombinedPath = JoinPath(File1->nativeFolder(), name).toStdString();
    place.Destination = ToEnginePath(extractFolder_);
    place.Folder = extractFolder_;
    place.MakeFolder = makeExtractFolder_;
    place.WritesWhere = ExtractFilesWritesInto(extractFolder_, programFolder_);
    place.ProgramFolder = extractFolder_ == programFolder_;
    // Into the program's folder, files of the same name are replaced as they always were.
    RunExtract("Extract Files", std::move(place), false);
}

// Without a selected file this does nothing and shows no message, unlike the Extract Files button.
// The true asks RunExtract to have the replacing of files confirmed.
void frmBinary::mnuExtractHere_Click() {
    if (const QByteArray file = SelectedFile(); !file.isEmpty())
        RunExtract("Extract Here", BesideTheFile(file, programFolder_), true);
}

void frmBinary::mnuExtractTo_Click() {
    const QByteArray file = SelectedFile();
    if (file.isEmpty()) return;
    // The chooser starts from the folder the file list shows; with no folder chosen, nothing is
    // extracted.
    const std::optional<QString> folder =
        folderChooser_->ChooseFolder(*this, "Extract To", ShownPath(File1->nativeFolder()));
    if (folder) RunExtract("Extract To", IntoChosenFolder(file, *folder, programFolder_), true);
}

void frmBinary::mnuShowContents_Click() {
    const QByteArray file = SelectedFile();
    if (file.isEmpty()) return;
    const std::optional<ContentsChoice> choice =
        ShowContents(*this, file, *folderChooser_, *messageBox_);
    // No choice means the contents window was left without asking for an extraction.
    if (!choice) return;
    ExtractPlace place = IntoChosenFolder(file, choice->Folder, programFolder_);
    // Narrows the extraction to the entries chosen in the contents window; otherwise it runs like
    // Extract To.
    place.Only = choice->Entries;
    RunExtract("Extract To", std::move(place), true);
}

// An empty result stands for no selection, and the callers test for it. Joining the folder with an
// empty name would hide that case from them.
QByteArray frmBinary::SelectedFile() const {
    const QByteArray name = File1->selectedNativeName();
    return name.isEmpty() ? QByteArray() : JoinPath(File1->nativeFolder(), name);
}

void frmBinary::RunExtract(const QString& title, ExtractPlace place, bool askReplacing) {
    if (!AskBeforeExtracting(*messageBox_, *this, title, place, askReplacing)) return;
    // Copied before place is moved into the command, because the messages still need the folder.
    // The two lambdas hold their own copies.
    const QString folder = place.Folder;
    RunCommand(
        title, "Extracting",
        ExtractCommand(*engine_, std::move(place), ToEnginePath(GuidePath(programFolder_)),
                       command_->Leftovers()),
        [title, folder](const modBinary::StoppedError& stopped) {
            return CommandReport{StoppedExtractMessage(stopped, folder), title,
                                 MessageBox::Icon::None};
        },
        {}, [folder](std::size_t entries) { return ExtractedNote(entries, folder); });
}

// Runs one command and brings the window up to date in a set order: the old note goes, the command
// runs, the file list is read again, tidy runs, and then come the note, the message and a delayed
// close. An empty tidy or success is skipped, as when RunExtract passes no tidy.
void frmBinary::RunCommand(const QString& title, const QString& verb,
                           const WindowCommand::Command& command,
                           const WindowCommand::StopWords& stopWords,
                           const std::function<void()>& tidy, const SuccessWords& success) {
    lblNote->hide();  // it told of the last command, not of this one
    const std::optional<CommandReport> report = command_->Run(title, verb, command, stopWords);
    // Sources may be gone and new files there, whether or not the command finished;
    // the window shows what is there before any message says why.
    File1->refresh();
    // Runs after a stopped or failed command as well, since some sources may have been deleted by
    // then.
    if (tidy) tidy();
    // EntriesDone holds a count when there is a success to tell of; the folder button is offered
    // only if the note names a folder.
    if (const std::optional<std::size_t> entries = command_->EntriesDone(); entries && success) {
        const SuccessNote note = success(*entries);
        lblNote->Say(note.Text, note.Whole);
        if (!note.Folder.isEmpty()) cmdOpenFolder->Offer(note.Folder);
    }
    if (report) messageBox_->Show(*this, report->Text, report->Caption, report->Icon);
    // Comes last, so that a close asked for during the command happens after its message has been
    // shown and answered.
    if (command_->TakeCloseRequest()) close();
}

// While a command has to be stopped first, the close is refused here, and RunCommand calls close()
// again once the command has returned.
void frmBinary::closeEvent(QCloseEvent* event) {
    if (command_->StopToClose()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // What keeps the program running once this window is gone stays in sight.
    for (QWidget* form : {static_cast<QWidget*>(about_), static_cast<QWidget*>(help_)})
        if (form && form->isMinimized()) BringForward(*form);
}

// Shared by the folder list, the file list, the folder button and OpenAt, so their failures look
// alike.
void frmBinary::ReportUnreadable(const QString& message) {
    messageBox_->Show(*this, message, "Korvanel", MessageBox::Icon::Stop);
}

void frmBinary::mnuAbout_Click() {
    ShowOnce(about_, [] { return new frmAbout; });
}

void frmBinary::mnuHelp_Click() {
    // The help window is given the guide's folder, which can differ from the one Extract Files
    // writes into.
    ShowOnce(help_, [this] { return new frmHelp(programFolder_); });
}

// Goes through closeEvent, so Exit waits for a running command just as the close box does.
void frmBinary::mnuExit_Click() { close(); }
