// Where Extract Files puts what it unpacks, for an ordinary user whose program
// folder is the package manager's (read-only) or the user's own (a home install).
// Run as nobody when root: a read-only folder binds only then.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include "MainWindowHarness.h"
#include "ProgramFolders.h"
#include "command/CommandEngine.h"
#include "command/ProgressDelay.h"
#include "command/ThreadStarter.h"
#include "controls/FolderChooser.h"
#include "controls/MessageBox.h"
#include "controls/SaveAsDialog.h"
#include "frmBinary.h"
#include "modBinary.h"

namespace {

// Writes each box into the fixture's vector, which the test reads after the click has ended, and
// answers at once, so no modal box stalls a test.
class RecordedMessages : public MessageBox {
  public:
    explicit RecordedMessages(std::vector<ShownMessage>& shown) : shown_(shown) {}
    void Show(QWidget&, const QString& text, const QString& title, Icon icon) override {
        shown_.push_back({text, title, icon});
    }
    bool AskYesNo(QWidget&, const QString& text, const QString& title, const QString&) override {
        shown_.push_back({text, title, Icon::None});
        return false;
    }
    ReplaceAnswer AskReplace(QWidget&, const QString& text, const QString& title) override {
        shown_.push_back({text, title, Icon::None});
        return ReplaceAnswer::Cancel;
    }

  private:
    std::vector<ShownMessage>& shown_;
};

enum class Layout { Packaged, Home };

}  // namespace

// Lets Layout be a column of a test table; the macro specialises a Qt template and so has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Layout)

class PackagedExtractTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        messages_.clear();
        // A test skipped before MakeProgramFolder() still goes through cleanup(), which would
        // otherwise be handed the previous test's path.
        programFolder_.clear();
        home_ = std::make_unique<QTemporaryDir>();
        sources_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid() && sources_->isValid());
        qputenv("HOME", QFile::encodeName(home_->path()));
        WriteFile(In(*sources_, "a.txt"), "first\n");
        // The length is given because the first byte is a NUL, at which a plain literal would end:
        // 0 bytes instead of 3.
        WriteFile(In(*sources_, "b.bin"), QByteArray("\0\1\2", 3));
        const std::string folder = sources_->path().toStdString();
        // One folder for each name, so the shared folder stands twice. These two entries are the 2
        // in the "0 of 2 files" expected below.
        modBinary::CombineFiles({folder, folder}, In(*sources_, "pack.kvn").toStdString(),
                                {"\\a.txt", "\\b.bin"}, false);
    }
    // Runs after failed and skipped tests too. The window goes first, before the permissions of
    // the folder it was given change under it.
    void cleanup() {
        form_.reset();
        // A read-only folder of the test's own is still removed with the rest.
        QFile::setPermissions(programFolder_,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // anUnwritableFolderNamesTheWayOut() counts on the variable being unset, whichever test
        // ran before it.
        qunsetenv("XDG_DATA_HOME");
    }

    // The rows hold paths relative to HOME because Qt Test calls this before init(), so the row's
    // temporary folder does not exist yet.
    void extractsIntoTheFolderOfTheLayout_data() {
        QTest::addColumn<Layout>("layout");
        QTest::addColumn<QByteArray>("dataHome");  // XDG_DATA_HOME under HOME; "-" unset
        QTest::addColumn<QString>("expected");     // under HOME; empty: the program folder
        QTest::newRow("packaged") << Layout::Packaged << QByteArray("-") << ".local/share/korvanel";
        QTest::newRow("packaged, XDG_DATA_HOME set")
            << Layout::Packaged << QByteArray("/my data") << "my data/korvanel";
        QTest::newRow("packaged, XDG_DATA_HOME relative")
            << Layout::Packaged << QByteArray("relative") << ".local/share/korvanel";
        // XDG_DATA_HOME is set here as well, to show that a home install pays it no heed.
        QTest::newRow("home install") << Layout::Home << QByteArray("/my data") << QString();
    }
    void extractsIntoTheFolderOfTheLayout() {
        QFETCH(Layout, layout);
        QFETCH(QByteArray, dataHome);
        QFETCH(QString, expected);
        // With HOME at /tmp/h, "/my data" becomes "/tmp/h/my data" and the files are looked for in
        // "/tmp/h/my data/korvanel"; "relative" is passed on as it stands.
        if (dataHome != "-")
            qputenv("XDG_DATA_HOME", dataHome.startsWith('/')
                                         ? QFile::encodeName(home_->path()) + dataHome
                                         : dataHome);
        MakeProgramFolder(layout == Layout::Packaged);
        const QString destination = expected.isEmpty() ? programFolder_ : home_->filePath(expected);
        const QStringList programFiles = FolderSnapshot(programFolder_);

        Extract(layout);

        // Checked first, so that a failure shows the box's text; the text is guarded because the
        // macro may evaluate it even when the check passes.
        QVERIFY2(messages_.empty(), messages_.empty() ? "" : qPrintable(messages_[0].Text));
        QCOMPARE(ReadFile(destination + "/a.txt"), QByteArray("first\n"));
        QCOMPARE(ReadFile(destination + "/b.bin"), QByteArray("\0\1\2", 3));
        // A home install adds the extracted files to this folder, so only the packaged one must be
        // unchanged.
        if (layout == Layout::Packaged) QCOMPARE(FolderSnapshot(programFolder_), programFiles);
        QCOMPARE(extractButton_->toolTip(),
                 "Extracts the selected combined file into " + destination);
    }

    void aFolderThatCannotBeMadeIsNamed() {
        if (::geteuid() == 0) QSKIP("run as an ordinary user by test_packaged_extract_as_user");
        const QString locked = home_->filePath("locked");
        QVERIFY(QDir().mkdir(locked));
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        // The folder exists but takes no new entry, so it is the making of korvanel inside it that
        // fails.
        qputenv("XDG_DATA_HOME", QFile::encodeName(locked));
        MakeProgramFolder(true);

        Extract(Layout::Packaged);

        // Comes before the checks because a failing QCOMPARE returns from the test at once.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(messages_.size(), std::size_t{1});
        QCOMPARE(messages_[0].Title, QString("Extract Files"));
        QCOMPARE(messages_[0].Text,
                 "Cannot create the folder " + locked + "/korvanel: Permission denied.");
    }

    // The way out names the folder Extract Files writes into, which is not the program's.
    void anUnwritableFolderNamesTheWayOut() {
        if (::geteuid() == 0) QSKIP("run as an ordinary user by test_packaged_extract_as_user");
        const QString own = home_->filePath(".local/share/korvanel");
        // Already made, unlike in the test above, so the failure comes from writing the files, not
        // from creating the folder.
        QVERIFY(QDir().mkpath(own));
        QVERIFY(QFile::setPermissions(own, QFile::ReadOwner | QFile::ExeOwner));
        MakeProgramFolder(true);

        Extract(Layout::Packaged);

        QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(messages_.size(), std::size_t{1});
        QVERIFY2(messages_[0].Text.endsWith(
                     "\nExtract Files writes into ~/.local/share/korvanel; korvanel-cli extract -C "
                     "FOLDER writes anywhere.\n0 of 2 files were extracted into " +
                     own + "."),
                 qPrintable(messages_[0].Text));
    }

  private:
    // Holds the user guide, and nothing else; read-only when packaged.
    void MakeProgramFolder(bool readOnly) {
        programFolder_ = home_->filePath("program");
        QVERIFY(QDir().mkdir(programFolder_));
        WriteFile(programFolder_ + "/readme.txt", "the guide\n");
        if (readOnly)
            QVERIFY(QFile::setPermissions(programFolder_, QFile::ReadOwner | QFile::ExeOwner));
    }

    // Makes the window only now, after the test has set up the environment and program folder.
    // form_ keeps it alive for the later checks on extractButton_.
    void Extract(Layout layout) {
        frmBinary::Services services;
        services.Messages = std::make_unique<RecordedMessages>(messages_);
        form_ = std::make_unique<frmBinary>(FoldersOf(programFolder_, layout == Layout::Packaged),
                                            std::move(services));
        form_->OpenAt(QFile::encodeName(In(*sources_, "pack.kvn")));
        extractButton_ = form_->findChild<QPushButton*>("cmdExtract");
        QVERIFY(extractButton_);
        extractButton_->click();  // returns once the command has ended
    }

    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<QTemporaryDir> sources_;
    QString programFolder_;
    std::vector<ShownMessage> messages_;
    // Declared after messages_, and so destroyed before it: the window's message boxes hold a
    // reference to that vector.
    std::unique_ptr<frmBinary> form_;
    QPushButton* extractButton_ = nullptr;
};

QTEST_MAIN(PackagedExtractTest)
#include "test_packaged_extract.moc"
