// The quiet word after Extract Files and Combine Files succeed: what it says,
// for one file and for several, that it takes no focus and goes by itself,
// and that nothing is said when a command did not succeed.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "MainWindowHarness.h"
#include "controls/FileListBox.h"
#include "modBinary.h"

// Runs Extract Files and Combine Files through the harness with a program folder inside a
// temporary home, then reads the label lblNote in its forms: the text broken into lines, the
// accessible name in one piece, and the tooltip with full paths. Dialog answers are queued before
// the button is pressed. An empty list of messages shows that a success is told by the note alone.
class NoteTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        // HOME belongs to the whole process, so the old value is kept for cleanup. The new one is
        // set before the window exists, and the note then writes the program folder with "~".
        oldHome_ = qgetenv("HOME");
        qputenv("HOME", home_->path().toUtf8());
        program_ = home_->path() + "/.local/lib/korvanel";
        QVERIFY(QDir().mkpath(program_));
        sources_ = std::make_unique<QTemporaryDir>();
        harness_ = std::make_unique<MainWindowHarness>(program_);
        harness_->Form->show();
        QVERIFY(QTest::qWaitForWindowActive(harness_->Form.get(), WaitLimitMs));
    }
    // The window goes first, while its folders and the temporary HOME are still there; the home
    // folder goes last, after HOME no longer points to it.
    void cleanup() {
        harness_.reset();
        sources_.reset();
        qputenv("HOME", oldHome_);
        home_.reset();
    }

    // One and eight, for the singular and the plural.
    void extractSaysHowManyFilesWentWhere_data() {
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("text");
        QTest::newRow("one file") << 1 << "Extracted 1 file into ~/.local/lib/korvanel";
        QTest::newRow("eight files") << 8 << "Extracted 8 files into ~/.local/lib/korvanel";
    }
    void extractSaysHowManyFilesWentWhere() {
        QFETCH(int, files);
        QFETCH(QString, text);
        Pack(files, In(*sources_, "photos.kvn"));
        harness_->Browse(sources_->path());
        QVERIFY(harness_->File1().selectName("photos.kvn"));
        // Taken just before the command, so that the comparison at the end shows whether the note
        // took the focus.
        QWidget* focused = QApplication::focusWidget();

        harness_->Press("cmdExtract");

        QVERIFY(harness_->Messages.empty());
        QVERIFY(Note().isVisible());
        // The accessible name is the sentence without line breaks; the tooltip gives the folder in
        // full where the sentence has "~".
        QCOMPARE(Note().accessibleName(), text);
        QCOMPARE(
            Note().toolTip(),
            QString("Extracted %1 into %2").arg(Files(files), QDir::toNativeSeparators(program_)));
        QCOMPARE(QApplication::focusWidget(), focused);
    }

    // With the delete option on, as at start, the note says that the files went too.
    void combineSaysHowManyFilesWentIntoWhichFile_data() {
        QTest::addColumn<int>("files");
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<QString>("text");
        QTest::newRow("one file, deleted")
            << 1 << true << "Combined 1 file into photos.kvn and deleted it";
        QTest::newRow("eight files, deleted")
            << 8 << true << "Combined 8 files into photos.kvn and deleted them";
        // With the delete option off the sentence ends at the file's name, with no word about
        // deleting.
        QTest::newRow("eight files, kept") << 8 << false << "Combined 8 files into photos.kvn";
    }
    void combineSaysHowManyFilesWentIntoWhichFile() {
        QFETCH(int, files);
        QFETCH(bool, deleting);
        QFETCH(QString, text);
        WriteSources(files);
        harness_->Browse(sources_->path());
        for (int i = 0; i < files; ++i) harness_->Add(Source(i));
        // The option starts switched on, so choosing it once switches it off.
        if (!deleting) harness_->Choose("mnuDelFiles");
        harness_->SaveAsAnswers.append(In(*sources_, "photos.kvn"));
        QWidget* focused = QApplication::focusWidget();

        harness_->Press("cmdCombine");

        QVERIFY(harness_->Messages.empty());
        QVERIFY(Note().isVisible());
        QCOMPARE(Note().accessibleName(), text);
        // simplified turns each line break and the space beside it into one space, so this holds
        // wherever the note breaks.
        QCOMPARE(Note().text().simplified(), text);
        // Puts the full path in place of the name and keeps what follows ".kvn". For eight deleted
        // files that is " and deleted them"; for kept files it is empty.
        QCOMPARE(Note().toolTip(), QString("Combined %1 into %2%3")
                                       .arg(Files(files), In(*sources_, "photos.kvn"),
                                            text.mid(text.indexOf(".kvn") + 4)));
        QCOMPARE(Note().focusPolicy(), Qt::NoFocus);
        QCOMPARE(QApplication::focusWidget(), focused);
    }

    // The note is narrow: it breaks a line only at a space or after "/" or "-",
    // never inside a word, a folder's name or a part of a name.
    void theNoteBreaksBetweenWordsAndNamesParts_data() {
        QTest::addColumn<bool>("extracting");
        QTest::newRow("into ~/.local/lib/korvanel") << true;
        QTest::newRow("into a name of many parts") << false;
    }
    void theNoteBreaksBetweenWordsAndNamesParts() {
        QFETCH(bool, extracting);
        if (extracting) {
            Pack(1, In(*sources_, "photos.kvn"));
            harness_->Browse(sources_->path());
            QVERIFY(harness_->File1().selectName("photos.kvn"));
            harness_->Press("cmdExtract");
        } else {
            WriteSources(1);
            harness_->Browse(sources_->path());
            harness_->Add(Source(0));
            // A name without spaces that is too long for one line, so it can be broken only after
            // its hyphens.
            harness_->SaveAsAnswers.append(In(*sources_, "my-holiday-photos-from-nice-2024.kvn"));
            harness_->Press("cmdCombine");
        }

        QVERIFY(Note().isVisible());
        const QStringList lines = Note().text().split('\n');
        // More than two lines means at least two breaks to look at; a note on one line would pass
        // the loop unchecked.
        QVERIFY2(lines.size() > 2, qPrintable(Note().text()));
        // The last line is left out, since it ends with the text and not at a break.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            QVERIFY2(lines[i].endsWith(' ') || lines[i].endsWith('/') || lines[i].endsWith('-'),
                     qPrintable(lines.join('|')));
    }

    void theNoteGoesByItself() {
        WriteSources(1);
        harness_->Browse(sources_->path());
        harness_->Add(Source(0));
        harness_->SaveAsAnswers.append(In(*sources_, "out.kvn"));
        harness_->Press("cmdCombine");
        QVERIFY(Note().isVisible());
        // Returns as soon as the note has gone and fails if it is still there at the limit.
        QTRY_VERIFY_WITH_TIMEOUT(!Note().isVisible(), WaitLimitMs);
    }

    // Nor is the note of an earlier success left beside the failure.
    void nothingIsSaidOfACommandThatDidNotSucceed() {
        WriteFile(In(*sources_, "letter.txt"), "not a combined file at all");
        Pack(1, In(*sources_, "photos.kvn"));
        WriteSources(1);
        harness_->Browse(sources_->path());
        QVERIFY(harness_->File1().selectName("photos.kvn"));
        harness_->Press("cmdExtract");
        // The note must be up before the failure, or its absence afterwards would prove nothing.
        QVERIFY(Note().isVisible());
        QVERIFY(harness_->File1().selectName("letter.txt"));
        harness_->Press("cmdExtract");
        QCOMPARE(harness_->Messages.size(), std::size_t{1});
        QVERIFY(Note().isHidden());  // whether or not the window is shown
        harness_->Add(Source(0));
        harness_->SaveAsAnswers.append(In(*sources_, "out.kvn"));
        // Holds the combine at its first progress report and closes the window meanwhile. Both
        // have to be set before the button is pressed, because the combine runs inside Press.
        harness_->Engine->HoldAt = [](const modBinary::Progress&) { return true; };
        harness_->Engine->WhileHeld = [&] { harness_->Form->close(); };
        harness_->Press("cmdCombine");  // stopped by the close
        // Proves that the combine had begun; without it a missing out.kvn could also mean that
        // nothing ran.
        QVERIFY(harness_->Engine->WasHeld());
        QVERIFY(!QFile::exists(In(*sources_, "out.kvn")));
        QVERIFY(Note().isHidden());  // whether or not the window is shown
    }

  private:
    QLabel& Note() const { return *harness_->Form->findChild<QLabel*>("lblNote"); }

    // Writes the count as the note should, for example "1 file" or "8 files".
    static QString Files(int count) {
        return QString::number(count) + (count == 1 ? " file" : " files");
    }
    static QString Source(int i) { return QString("photo %1.jpg").arg(i); }

    // Each file holds its own name as its text, so no two are alike.
    void WriteSources(int count) {
        for (int i = 0; i < count; ++i) WriteFile(In(*sources_, Source(i)), Source(i).toUtf8());
    }

    // Also leaves the sources written in sources_ before packing, so path must not be one of their
    // names. Folders and names are filled in step, one pair for each file.
    void Pack(int count, const QString& path) {
        WriteSources(count);
        std::vector<std::string> folders, names;
        for (int i = 0; i < count; ++i) {
            folders.push_back(sources_->path().toStdString());
            names.push_back("\\" + Source(i).toStdString());
        }
        modBinary::CombineFiles(folders, path.toStdString(), names, true);
    }

    // Made anew by init and released by cleanup in a set order; a new member that uses these
    // folders has to be released before them.
    std::unique_ptr<QTemporaryDir> home_;
    QByteArray oldHome_;
    QString program_;
    std::unique_ptr<QTemporaryDir> sources_;
    std::unique_ptr<MainWindowHarness> harness_;
};

// The window and label need the QApplication this creates, and the moc include below serves the
// test class defined here.
QTEST_MAIN(NoteTest)
#include "test_frmBinary_note.moc"
