// What the window does so that no file is lost: it asks before combining files
// that would overwrite each other on extraction, shows the engine's refusal of
// them, and never lets an extracted file replace a program beside it.
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <functional>

#include "WindowTestCase.h"
#include "controls/DirListBox.h"
#include "controls/FileListBox.h"
#include "modBinary.h"

namespace {

using Icon = MessageBox::Icon;

// How a refusal of what lies beside the program ends: with the way around it.
const QString WayOut =
    "\nExtract Files writes into the program's folder; korvanel-cli extract -C FOLDER writes "
    "anywhere.";

}  // namespace

class NothingLostTest : public WindowTestCase {
    Q_OBJECT
  private slots:
    // QtTest calls this before each data row, so no row sees files, queued answers or menu choices
    // left by another. The folders must exist before OpenWindow, which is given output_ as the
    // program folder.
    void init() {
        first_ = NewFolder();
        second_ = NewFolder();
        output_ = NewFolder();
        OpenWindow(*output_);
    }
    void cleanup() { CloseWindow(); }

    void collidingNamesAreAskedAboutWithTheDeleteOptionOff_data() {
        QTest::addColumn<QStringList>("fromFirst");
        QTest::addColumn<QStringList>("fromSecond");
        QTest::addColumn<bool>("answer");
        // The files named in their folders, FIRST and SECOND; empty: no question.
        QTest::addColumn<QString>("described");
        // Both come back where case is kept, as the Linux folder they go to does.
        QTest::newRow("case aside, combined anyway")
            << QStringList{"notes.txt"} << QStringList{"NOTES.TXT"} << true
            << "FIRST/notes.txt and SECOND/NOTES.TXT would be extracted under one name where "
               "letter case is ignored (USB sticks, Windows): only the last would come back "
               "there.";
        QTest::newRow("cut to 15 characters, declined")
            << QStringList{"holiday-photos-2024.jpg", "holiday-photos-2025.jpg"} << QStringList{}
            << false
            << "FIRST/holiday-photos-2024.jpg and FIRST/holiday-photos-2025.jpg would both be "
               "extracted as holiday-photos-: only the last would come back.";
        QTest::newRow("two groups, declined")
            << QStringList{"a.txt", "b.txt"} << QStringList{"b.txt", "A.txt"} << false
            << "FIRST/a.txt and SECOND/A.txt would be extracted under one name where letter "
               "case is ignored (USB sticks, Windows): only the last would come back there.\n"
               "FIRST/b.txt and SECOND/b.txt would both be extracted as b.txt: only the last "
               "would come back.";
        QTest::newRow("one file listed twice is no collision")
            << QStringList{"a.txt", "a.txt"} << QStringList{} << false << QString();
    }
    void collidingNamesAreAskedAboutWithTheDeleteOptionOff() {
        QFETCH(QStringList, fromFirst);
        QFETCH(QStringList, fromSecond);
        QFETCH(bool, answer);
        QFETCH(QString, described);
        AddFiles(*first_, fromFirst);
        AddFiles(*second_, fromSecond);
        const QStringList firstBefore = FolderSnapshot(first_->path());
        const QStringList secondBefore = FolderSnapshot(second_->path());
        harness_->Choose("mnuDelFiles");
        harness_->QuestionAnswers.append(answer);
        const QString output = In(*output_, "out.kvl");
        harness_->SaveAsAnswers.append(output);

        harness_->Press("cmdCombine");

        const bool asked = !described.isEmpty();
        QCOMPARE(harness_->Questions.size(), std::size_t{asked});
        if (asked) {
            QCOMPARE(harness_->Questions[0].Title, QString("Combine Files"));
            const QString& question = harness_->Questions[0].Text;
            const QString files = QString(described)
                                      .replace("FIRST", QDir(first_->path()).dirName())
                                      .replace("SECOND", QDir(second_->path()).dirName());
            QVERIFY2(question.startsWith("Some of the listed files would be extracted under one "
                                         "name:\n" +
                                         files + "\n\n"),
                     qPrintable(question));
            QVERIFY2(question.endsWith("\n\nCombine anyway?"), qPrintable(question));
        }
        const bool combined = answer || !asked;
        QCOMPARE(harness_->SaveAsShown(), int{combined});
        QVERIFY(harness_->Messages.empty());
        QCOMPARE(QFile::exists(output), combined);
        if (combined)
            QCOMPARE(modBinary::ListFiles(output.toStdString()).Entries.size(),
                     static_cast<std::size_t>(fromFirst.size() + fromSecond.size()));
        QCOMPARE(FolderSnapshot(first_->path()), firstBefore);
        QCOMPARE(FolderSnapshot(second_->path()), secondBefore);
    }

    void namesThatComeBackChangedOrThatWindowsRefusesAreAskedAboutInOneQuestion_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("deleteAfter");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("question");  // empty: none asked
        const QString greek = QString::fromUtf8("\u0391\u03b8\u03ae\u03bd\u03b1.png");
        const QString changedTwo = "Strand in Nizza.png will come back as Strand in Nizza\n" +
                                   greek + " will come back as _____.png\n\nCombine anyway?";
        // Deleted once combined, a file whose name changes has lost it for good.
        const QString lostForGood =
            "Some of the listed files would come back under another name, and the originals are "
            "deleted afterwards: these names cannot be restored:\n";
        QTest::newRow("delete on, combined anyway")
            << QStringList{"Strand in Nizza.png", "kept.txt", greek} << true << true
            << lostForGood + changedTwo;
        QTest::newRow("delete off, declined")
            << QStringList{"Strand in Nizza.png", "kept.txt", greek} << false << false
            << "Some of the listed files would come back under another name:\n" + changedTwo;
        QTest::newRow("names that stay, nothing asked")
            << QStringList{"kept.txt", QString::fromUtf8("na\u00efve \u20ac.txt")} << true << false
            << QString();
        QTest::newRow("colliding and changed, one question")
            << QStringList{"holiday-photos-2024.jpg", "holiday-photos-2025.jpg"} << false << false
            << "Some of the listed files would be extracted under one name:\n"
               "FIRST/holiday-photos-2024.jpg and FIRST/holiday-photos-2025.jpg would both be "
               "extracted as holiday-photos-: only the last would come back.\n\n"
               "Some of the listed files would come back under another name:\n"
               "holiday-photos-2024.jpg will come back as holiday-photos-\n"
               "holiday-photos-2025.jpg will come back as holiday-photos-\n\nCombine anyway?";
        QStringList many;
        QString manyLines;
        for (int i = 10; i < 22; ++i) {
            many.append(QString("%1 holiday photo.jpg").arg(i));
            if (i < 19)
                manyLines +=
                    QString("%1 holiday photo.jpg will come back as %1 holiday phot\n").arg(i);
        }
        QTest::newRow("twelve changed, nine named")
            << many << true << false << lostForGood + manyLines + "and 3 more\n\nCombine anyway?";
        const QString refusedTwo =
            "Some of the listed files would be stored under a name that Windows and USB sticks do "
            "not allow:\n"
            "nul.txt will be stored as nul.txt (NUL is the name of a device)\n"
            "why?.txt will be stored as why?.txt (it contains \"?\")\n\nCombine anyway?";
        QTest::newRow("Windows would refuse, delete on, combined anyway")
            << QStringList{"nul.txt", "kept.txt", "why?.txt"} << true << true << refusedTwo;
        QTest::newRow("Windows would refuse, delete off, declined")
            << QStringList{"nul.txt", "kept.txt", "why?.txt"} << false << false << refusedTwo;
        QTest::newRow("Windows names that look close, nothing asked")
            << QStringList{"CONSOLE.txt", "a.b"} << true << false << QString();
        QTest::newRow("changed to a name Windows would refuse, told once")
            << QStringList{"IMG_2024010112.jpg", "Strand in Nizza.png"} << true << false
            << lostForGood +
                   "Strand in Nizza.png will come back as Strand in Nizza\n\n"
                   "Some of the listed files would be stored under a name that Windows and USB "
                   "sticks do not allow:\n"
                   "IMG_2024010112.jpg will be stored as IMG_2024010112. (it ends with a dot)\n\n"
                   "Combine anyway?";
    }
    void namesThatComeBackChangedOrThatWindowsRefusesAreAskedAboutInOneQuestion() {
        QFETCH(QStringList, names);
        QFETCH(bool, deleteAfter);
        QFETCH(bool, answer);
        QFETCH(QString, question);
        AddFiles(*first_, names);
        const QStringList before = FolderSnapshot(first_->path());
        if (!deleteAfter) harness_->Choose("mnuDelFiles");
        harness_->QuestionAnswers.append(answer);
        const QString output = In(*output_, "out.kvl");
        harness_->SaveAsAnswers.append(output);

        harness_->Press("cmdCombine");

        const bool asked = !question.isEmpty();
        QCOMPARE(harness_->Questions.size(), std::size_t{asked});
        if (asked) {
            QCOMPARE(harness_->Questions[0].Text,
                     QString(question).replace("FIRST", QDir(first_->path()).dirName()));
            QCOMPARE(harness_->Questions[0].Title, QString("Combine Files"));
        }
        const bool combined = answer || !asked;
        QCOMPARE(harness_->SaveAsShown(), int{combined});
        QVERIFY(harness_->Messages.empty());
        QCOMPARE(QFile::exists(output), combined);
        QCOMPARE(FolderSnapshot(first_->path()).isEmpty(), combined && deleteAfter);
        if (!combined) QCOMPARE(FolderSnapshot(first_->path()), before);
    }

    // A list cut to fit the box is whole in the details, which the box shows on request.
    void everyNameOfACutListCanBeSeen() {
        QStringList many;
        for (int i = 10; i < 40; ++i) many.append(QString("%1 holiday photo.jpg").arg(i));
        AddFiles(*first_, many);
        harness_->QuestionAnswers.append(false);

        harness_->Press("cmdCombine");

        QCOMPARE(harness_->Questions.size(), std::size_t{1});
        const ShownMessage& asked = harness_->Questions[0];
        QVERIFY2(asked.Text.contains("\nand 21 more\n"), qPrintable(asked.Text));
        for (const QString& name : many)
            QVERIFY2(asked.Details.contains(name + " will come back as " + name.left(15) + "\n"),
                     qPrintable(name));
        QVERIFY(asked.Details.endsWith("\n\nCombine anyway?"));
    }

    // With deleting on, the file overwritten at extraction would have no source left to fall back
    // on. The window therefore offers no choice: no question, one Stop message, no output, and
    // both sources untouched.
    void collidingNamesWithTheDeleteOptionOnShowTheEnginesRefusal() {
        AddFiles(*first_, {"report.txt"});
        AddFiles(*second_, {"Report.txt"});
        const QStringList firstBefore = FolderSnapshot(first_->path());
        const QStringList secondBefore = FolderSnapshot(second_->path());
        const QString output = In(*output_, "out.kvl");
        const QString refusal =
            "Cannot combine these files and delete them: different files would be extracted "
            "under one name, and only the last of each would come back: \"report.txt\" (2 "
            "entries).";
        // A name is ready in case Save As is reached, so that a missing output file is not merely
        // the result of an unanswered dialog.
        harness_->SaveAsAnswers.append(output);

        harness_->Press("cmdCombine");

        QVERIFY(harness_->Questions.empty());
        QCOMPARE(harness_->Messages.size(), std::size_t{1});
        QCOMPARE(harness_->Messages[0].Text, refusal);
        QCOMPARE(harness_->Messages[0].Title, QString("Combine Files"));
        QCOMPARE(harness_->Messages[0].Icon, Icon::Stop);
        QVERIFY(!QFile::exists(output));
        QCOMPARE(FolderSnapshot(first_->path()), firstBefore);
        QCOMPARE(FolderSnapshot(second_->path()), secondBefore);
    }

    // What Save As asked about is what the combine may replace: a file put at
    // the name after the answer is left as it is, and so are the sources.
    void theOutputReplacedIsTheOneSaveAsAskedAbout_data() {
        QTest::addColumn<bool>("existedWhenAsked");
        QTest::addColumn<QString>("said");
        QTest::newRow("no file when asked") << false
                                            << "a file appeared at that name after you "
                                               "chose it";
        QTest::newRow("another file than the one asked about")
            << true << "another file took the place of the one you agreed to replace";
    }
    // The window must remember what stood at the chosen name when Save As was answered and compare
    // it when the output is put in place. Both rows end with a different file there, and the
    // message tells which of the two situations arose.
    void theOutputReplacedIsTheOneSaveAsAskedAbout() {
        QFETCH(bool, existedWhenAsked);
        QFETCH(QString, said);
        AddFiles(*first_, {"report.txt"});
        const QStringList sourcesBefore = FolderSnapshot(first_->path());
        const QString output = In(*output_, "out.kvl");
        if (existedWhenAsked) WriteFile(output, "the file asked about");
        // Another program's file, put at the name as a new file.
        harness_->Engine->BeforeCombine = [&] {
            WriteFile(output + ".new", "put there since");
            std::rename(QFile::encodeName(output + ".new"), QFile::encodeName(output));
        };
        harness_->SaveAsAnswers.append(output);

        harness_->Press("cmdCombine");

        QCOMPARE(harness_->Messages.size(), std::size_t{1});
        QCOMPARE(harness_->Messages[0].Text, "Cannot write " + output + ": " + said +
                                                 ", so it was left as it is and no source was "
                                                 "deleted.");
        // The intruding file keeps its content, and the source is neither deleted nor taken off
        // the file list, where it is the only file.
        QFile left(output);
        QVERIFY(left.open(QIODevice::ReadOnly));
        QCOMPARE(left.readAll(), QByteArray("put there since"));
        QCOMPARE(FolderSnapshot(first_->path()), sourcesBefore);
        QCOMPARE(harness_->ListedFiles().size(), 1);
    }

    void extractNeverReplacesAProgramInTheProgramFolder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mode");  // of the file already in the program folder
        QTest::addColumn<bool>("replaced");
        QTest::newRow("korvanel-cli") << "korvanel-cli" << 0755 << false;
        QTest::newRow("another program") << "convert" << 0700 << false;
        QTest::newRow("a file that runs nothing") << "notes" << 0644 << true;
    }
    void extractNeverReplacesAProgramInTheProgramFolder() {
        QFETCH(QString, name);
        QFETCH(int, mode);
        QFETCH(bool, replaced);
        const QString installed = In(*output_, name);
        WriteFile(installed, "#!/bin/sh\n");
        QCOMPARE(::chmod(QFile::encodeName(installed).constData(), static_cast<mode_t>(mode)), 0);
        WriteFile(In(*first_, name), "packed data");
        WriteFile(In(*first_, "letter.txt"), "more packed data");
        const QString combined = In(*second_, "pack.kvl");
        const std::string folder = first_->path().toStdString();
        modBinary::CombineFiles({folder, folder}, combined.toStdString(),
                                {"\\letter.txt", "\\" + name.toStdString()}, false);
        const QString refusal =
            "Cannot extract " + name + ": it would replace the program " + installed + "." + WayOut;
        harness_->Browse(second_->path());
        QVERIFY(harness_->File1().selectName("pack.kvl"));

        harness_->Press("cmdExtract");

        QCOMPARE(ReadFile(installed), replaced ? QByteArray("packed data") : "#!/bin/sh\n");
        // Refused before anything is written.
        QCOMPARE(QFile::exists(In(*output_, "letter.txt")), replaced);
        QCOMPARE(harness_->Messages.size(), std::size_t{!replaced});
        if (!replaced) {
            QCOMPARE(harness_->Messages[0].Text, refusal);
            QCOMPARE(harness_->Messages[0].Title, QString("Extract Files"));
            QCOMPARE(harness_->Messages[0].Icon, Icon::Stop);
        }
    }

    // The guide is not a program, and an ordinary file such as "notes" in the test above is
    // replaced. It is protected all the same, as the program's own file, with a message that says
    // so.
    void extractNeverReplacesTheUserGuide() {
        const QString guide = In(*output_, "readme.txt");
        WriteFile(guide, "Korvanel 1.0 - User Guide\n");
        WriteFile(In(*first_, "readme.txt"), "Shopping list: eggs, milk");
        WriteFile(In(*first_, "first.txt"), "extracted before it, were it not refused");
        const QString combined = In(*second_, "pack.kvl");
        const std::string folder = first_->path().toStdString();
        modBinary::CombineFiles({folder, folder}, combined.toStdString(),
                                {"\\first.txt", "\\readme.txt"}, false);
        // Taken after the guide is written, so an equal snapshot shows both that the guide kept
        // its text and that first.txt, packed before it, was not extracted.
        const QStringList before = FolderSnapshot(output_->path());
        harness_->Browse(second_->path());
        QVERIFY(harness_->File1().selectName("pack.kvl"));

        harness_->Press("cmdExtract");

        QCOMPARE(harness_->Messages.size(), std::size_t{1});
        QCOMPARE(harness_->Messages[0].Text,
                 "Cannot extract readme.txt: it would replace the program's own file " + guide +
                     "." + WayOut);
        QCOMPARE(harness_->Messages[0].Title, QString("Extract Files"));
        QCOMPARE(harness_->Messages[0].Icon, Icon::Stop);
        QCOMPARE(FolderSnapshot(output_->path()), before);
    }

    // What the combine would refuse is said before the user is asked for a file name.
    void refusalsComeBeforeTheSaveAsDialog_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<qint64>("size");  // of each file; sparse
        QTest::addColumn<bool>("deleteAfter");
        QTest::addColumn<QString>("said");
        QTest::newRow("colliding names, deleting")
            << QStringList{"notes.txt", "NOTES.txt"} << qint64{1} << true
            << R"(only the last of each would come back: "notes.txt" (2 entries).)";
        QTest::newRow("too many bytes, deleting")
            << QStringList{"a.bin", "b.bin", "c.bin", "d.bin"} << qint64{1835008000} << true
            << "together they come to 7,340,032,102 bytes, more than the 2,147,483,647";
        QTest::newRow("too many bytes, kept")
            << QStringList{"a.bin", "b.bin", "c.bin", "d.bin"} << qint64{1835008000} << false
            << "together they come to 7,340,032,102 bytes";
    }
    void refusalsComeBeforeTheSaveAsDialog() {
        QFETCH(QStringList, names);
        QFETCH(qint64, size);
        QFETCH(bool, deleteAfter);
        QFETCH(QString, said);
        for (const QString& name : names) {
            WriteFile(In(*first_, name), "");
            QVERIFY(QFile::resize(In(*first_, name), size));
        }
        harness_->Browse(first_->path());
        for (const QString& name : names) harness_->Add(name);
        if (!deleteAfter) harness_->Choose("mnuDelFiles");
        const QStringList before = QDir(first_->path()).entryList(QDir::Files);
        harness_->SaveAsAnswers.append(In(*output_, "out.kvl"));

        harness_->Press("cmdCombine");

        QCOMPARE(harness_->SaveAsShown(), 0);
        QVERIFY(harness_->Questions.empty());
        QCOMPARE(harness_->Messages.size(), std::size_t{1});
        QVERIFY2(harness_->Messages[0].Text.contains(said), qPrintable(harness_->Messages[0].Text));
        QCOMPARE(harness_->Messages[0].Title, QString("Combine Files"));
        QCOMPARE(harness_->Messages[0].Icon, Icon::Stop);
        QCOMPARE(QDir(first_->path()).entryList(QDir::Files), before);
        QCOMPARE(FolderSnapshot(output_->path()), QStringList());
    }

  private:
    // Writes each file into folder, with content of its own, and adds it.
    void AddFiles(const QTemporaryDir& folder, const QStringList& names) {
        if (names.isEmpty()) return;
        for (const QString& name : names)
            WriteFile(In(folder, name), folder.path().toUtf8() + name.toUtf8());
        harness_->Browse(folder.path());
        for (const QString& name : names) harness_->Add(name);
    }

    // Set anew by init for each row; this class does not delete them.
    QTemporaryDir* first_ = nullptr;
    QTemporaryDir* second_ = nullptr;
    QTemporaryDir* output_ = nullptr;
};

// Supplies main with a QApplication, which widgets need. The moc file is included below because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(NothingLostTest)
#include "test_frmBinary_nothingLost.moc"
