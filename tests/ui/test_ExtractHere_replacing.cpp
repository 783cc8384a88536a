// Extract Here beside files of the same names: each is asked about in turn
// (Replace, Replace all, Keep existing, Cancel), the answer is what happens,
// and files kept are told as no failure. A startup file is asked about once,
// as such.
#include <time.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>

#include "AnsweredMessageBox.h"
#include "HeldEngine.h"
#include "QtFiles.h"
#include "command/ExtractHere.h"
#include "modBinary.h"

namespace {

// Name to content; a content "<folder>" is a folder.
using Files = QMap<QString, QByteArray>;
using Answer = MessageBox::ReplaceAnswer;

// Make reads this mark and Found writes it, so a folder made from a map can be compared with that
// map directly. No test file can have this text as its content.
constexpr const char* FolderMark = "<folder>";

// The folder must exist and hold none of the subfolders named, as mkdir fails on one that is
// there. A failed QVERIFY returns from this helper only; the failure is recorded, but the calling
// test runs on.
void Make(const QString& folder, const Files& files) {
    for (auto file = files.begin(); file != files.end(); ++file) {
        if (file.value() == FolderMark)
            QVERIFY(QDir(folder).mkdir(file.key()));
        else
            WriteFile(folder + "/" + file.key(), file.value());
    }
}

// Hidden entries are listed too, or .bashrc would be missed. What is inside a subfolder is not
// looked at. The combined file itself is left out, so the expected maps need not name it.
Files Found(const QString& folder) {
    Files found;
    for (const QFileInfo& file :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (file.fileName() != "pack.kvn")
            found[file.fileName()] =
                file.isDir() ? QByteArray(FolderMark) : ReadFile(file.filePath());
    return found;
}

// The combined file pack.kvn in folder, packing files (in name order) from a folder of their own.
void Pack(const QString& folder, const Files& files) {
    // A separate folder keeps the files to pack from overwriting those of the same names in
    // folder. It is deleted on return, after CombineFiles has read from it.
    QTemporaryDir sources;
    Make(sources.path(), files);
    std::vector<std::string> paths;
    std::vector<std::string> names;
    for (const QString& name : files.keys()) {
        // The two lists run side by side: each entry has the folder in paths and its name, with a
        // backslash in front, in names. The keys of a QMap come sorted, so the entries are packed
        // in name order, which is also the order in which the tests expect the questions.
        paths.push_back(QFile::encodeName(sources.path()).toStdString());
        names.push_back("\\" + name.toStdString());
    }
    modBinary::CombineFiles(paths, QFile::encodeName(folder + "/pack.kvn").toStdString(), names,
                            false);
}

// The file each question asks about: its first word.
QStringList AskedAbout(const std::vector<ShownMessage>& questions) {
    QStringList names;
    // "notes.txt is already in ..." gives "notes.txt". A name with a space would be cut short, so
    // the names in these tests have none.
    for (const ShownMessage& question : questions) names.append(question.Text.section(' ', 0, 0));
    return names;
}

// The constructor does the whole extract, so a test makes a Run and then reads Status and Log from
// it. Program is the folder handed to ExtractHere at its making; the files land beside the
// combined file instead. Status starts at -1, which no test expects.
struct Run {
    QTemporaryDir Program;
    MessageLog Log;
    int Status = -1;

    explicit Run(const QString& combined, QList<Answer> answers, QList<bool> startupAnswers = {}) {
        // Both lists of answers have to be in Log before the extract starts, since the message box
        // answers from it while Run is under way.
        Log.ReplaceAnswers = std::move(answers);
        Log.QuestionAnswers = std::move(startupAnswers);
        ExtractHere::Services services;
        services.Messages = std::make_unique<AnsweredMessageBox>(Log);
        services.Delay = std::make_unique<ManualProgressDelay>();
        ExtractHere extractHere(Program.path(), std::move(services));
        // With a single path the messages come without the combined file's name in front, which
        // the expected texts count on.
        Status = extractHere.Run({QFile::encodeName(combined)});
    }
};

}  // namespace

class ReplacingTest : public QObject {
    Q_OBJECT
  private slots:
    // The dates in the questions read the same wherever the test runs.
    void initTestCase() {
        // The C library takes up a changed TZ for certain only when tzset is called. Without UTC
        // the hour expected in the question's text would depend on the machine.
        qputenv("TZ", "UTC");
        tzset();
    }

    void eachFileThereIsTheUsersToReplaceOrKeep_data() {
        QTest::addColumn<Files>("there");   // before the extract
        QTest::addColumn<Files>("packed");  // the combined file's entries
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<QStringList>("asked");  // the files asked about, in turn
        QTest::addColumn<Files>("after");        // every file of the folder but pack.kvn
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");  // "" for none; FOLDER stands for the folder
        // a, b and c are in both maps and so can be asked about. d is only packed, so it must
        // appear after each extract that is not cancelled, without a question.
        const Files mine{{"a", "mine"}, {"b", "mine"}, {"c", "mine"}};
        const Files packed{{"a", "new"}, {"b", "new"}, {"c", "new"}, {"d", "new"}};
        QTest::newRow("Keep existing keeps the newer notes.txt there")
            << Files{{"notes.txt", "my newer notes"}}
            << Files{{"notes.txt", "old draft"}, {"todo.txt", "t"}}
            << QList<Answer>{Answer::KeepExisting} << QStringList{"notes.txt"}
            << Files{{"notes.txt", "my newer notes"}, {"todo.txt", "t"}} << 0
            << "Left 1 file in FOLDER as it was, since it already existed: notes.txt.";
        QTest::newRow("Replace replaces it")
            << Files{{"notes.txt", "my newer notes"}}
            << Files{{"notes.txt", "old draft"}, {"todo.txt", "t"}}
            << QList<Answer>{Answer::Replace} << QStringList{"notes.txt"}
            << Files{{"notes.txt", "old draft"}, {"todo.txt", "t"}} << 0 << "";
        // The answers are used in the order of the questions: a is replaced, b kept and c
        // replaced, so only b is named in the message.
        QTest::newRow("each file its own answer")
            << mine << packed
            << QList<Answer>{Answer::Replace, Answer::KeepExisting, Answer::Replace}
            << QStringList{"a", "b", "c"}
            << Files{{"a", "new"}, {"b", "mine"}, {"c", "new"}, {"d", "new"}} << 0
            << "Left 1 file in FOLDER as it was, since it already existed: b.";
        // Replace all holds from b onwards: c is replaced without a question, while a keeps the
        // answer it was given before.
        QTest::newRow("Replace all answers for the rest")
            << mine << packed << QList<Answer>{Answer::KeepExisting, Answer::ReplaceAll}
            << QStringList{"a", "b"}
            << Files{{"a", "mine"}, {"b", "new"}, {"c", "new"}, {"d", "new"}} << 0
            << "Left 1 file in FOLDER as it was, since it already existed: a.";
        // a was already answered with Replace when b is cancelled, yet it must still read "mine",
        // and d must not be made. So an answer may not take lasting effect before the last
        // question is answered. The status is the shell's convention for a run ended by an
        // interrupt, 128 plus the signal's number.
        QTest::newRow("Cancel extracts nothing, not even what was agreed")
            << mine << packed << QList<Answer>{Answer::Replace, Answer::Cancel}
            << QStringList{"a", "b"} << mine << 128 + SIGINT << "";
        // The list of answers is empty because no question may come. The folder counts as a file
        // left as it was, and b, c and d are still extracted.
        QTest::newRow("a folder at a name is kept, not asked about")
            << Files{{"a", FolderMark}} << packed << QList<Answer>{} << QStringList{}
            << Files{{"a", FolderMark}, {"b", "new"}, {"c", "new"}, {"d", "new"}} << 0
            << "Left 1 file in FOLDER as it was, since it already existed: a.";
        QTest::newRow("nothing there, nothing asked")
            << Files{{"other", "mine"}} << packed << QList<Answer>{} << QStringList{}
            << Files{{"a", "new"}, {"b", "new"}, {"c", "new"}, {"d", "new"}, {"other", "mine"}} << 0
            << "";
    }
    void eachFileThereIsTheUsersToReplaceOrKeep() {
        QFETCH(Files, there);
        QFETCH(Files, packed);
        QFETCH(QList<Answer>, answers);
        QFETCH(QStringList, asked);
        QFETCH(Files, after);
        QFETCH(int, status);
        QFETCH(QString, message);
        QTemporaryDir folder;
        // The files there and pack.kvn share one folder, since that is where Extract Here puts
        // what it unpacks.
        Make(folder.path(), there);
        Pack(folder.path(), packed);

        const Run run(folder.path() + "/pack.kvn", answers);

        QCOMPARE(run.Status, status);
        QCOMPARE(AskedAbout(run.Log.ReplaceQuestions), asked);
        for (const ShownMessage& question : run.Log.ReplaceQuestions)
            QCOMPARE(question.Title, QString("Extract Here"));
        // Questions holds the yes-or-no questions about startup files, and none of these rows
        // packs one.
        QVERIFY(run.Log.Questions.empty());
        QCOMPARE(Found(folder.path()), after);
        // The bool becomes a count: 1 when the row expects a message, 0 when its text is empty.
        QCOMPARE(run.Log.Messages.size(), std::size_t{!message.isEmpty()});
        if (!message.isEmpty()) {
            // The rows are built before the temporary folder exists, so its path is put in for
            // FOLDER only here.
            QCOMPARE(run.Log.Messages[0].Text, QString(message).replace("FOLDER", folder.path()));
            // Keeping files is what the user chose, so the message must not carry an icon as a
            // warning or an error would.
            QCOMPARE(run.Log.Messages[0].Icon, MessageBox::Icon::None);
        }
    }

    // What the user decides by: the file there, its size and when it changed,
    // and the size of the one that would replace it.
    void theQuestionTellsTheFileThereFromTheOneThatWouldReplaceIt() {
        QTemporaryDir folder;
        // The size 2310 has four digits so that the question has to show the thousands separator,
        // as 2,310. The packed "old draft" gives the 9 bytes at the question's end.
        Make(folder.path(), {{"notes.txt", QByteArray(2310, 'n')}, {"todo.txt", "t"}});
        QFile notes(folder.path() + "/notes.txt");
        QVERIFY(notes.open(QIODevice::ReadWrite));
        // This is 14:02 UTC on 3 May 2026, the time the question must show. QFile can set a time
        // only while the file is open.
        QVERIFY(notes.setFileTime(QDateTime::fromSecsSinceEpoch(1777816920, Qt::UTC),
                                  QFileDevice::FileModificationTime));
        notes.close();
        Pack(folder.path(), {{"notes.txt", "old draft"}, {"todo.txt", "older"}});

        // Two files are there, so two answers are needed. Replace all as the first would leave no
        // second question to look at.
        const Run run(folder.path() + "/pack.kvn", {Answer::KeepExisting, Answer::KeepExisting});

        QCOMPARE(run.Log.ReplaceQuestions.size(), std::size_t{2});
        QCOMPARE(run.Log.ReplaceQuestions[0].Text,
                 "notes.txt is already in " + folder.path() +
                     " (2,310 bytes, changed 2026-05-03 14:02).\n\nReplace it with the "
                     "notes.txt in pack.kvn (9 bytes)?\n\n1 more file of pack.kvn is already "
                     "there; Replace all replaces it too.");
        QVERIFY(run.Log.ReplaceQuestions[1].Text.startsWith("todo.txt is already in "));
        QVERIFY(!run.Log.ReplaceQuestions[1].Text.contains("more file"));
    }

    // One question for a startup file, the startup files' own; the others asked as any file.
    void aStartupFileThereIsAskedAboutOnceAsSuch_data() {
        QTest::addColumn<bool>("startupAnswer");
        QTest::addColumn<Files>("after");
        // Only .bashrc depends on the answer. In both rows a is new and extracted, and notes.txt
        // is kept by its own answer.
        QTest::newRow("Yes") << true
                             << Files{{".bashrc", "x"}, {"a", "new"}, {"notes.txt", "mine"}};
        QTest::newRow("No") << false
                            << Files{{".bashrc", "mine"}, {"a", "new"}, {"notes.txt", "mine"}};
    }
    void aStartupFileThereIsAskedAboutOnceAsSuch() {
        QFETCH(bool, startupAnswer);
        QFETCH(Files, after);
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        // HOME is pointed at the temporary folder, which makes its .bashrc the user's own as far
        // as the extract can tell. The old value is put back right after the run, before the
        // checks, because a failing check leaves the function at once.
        qputenv("HOME", QFile::encodeName(home.path()));
        Make(home.path(), {{".bashrc", "mine"}, {"notes.txt", "mine"}});
        Pack(home.path(), {{".bashrc", "x"}, {"a", "new"}, {"notes.txt", "old"}});

        const Run run(home.path() + "/pack.kvn", {Answer::KeepExisting}, {startupAnswer});
        qputenv("HOME", oldHome);

        QCOMPARE(run.Status, 0);
        QCOMPARE(run.Log.Questions.size(), std::size_t{1});
        QVERIFY(run.Log.Questions[0].Text.contains(".bashrc would replace ~/.bashrc"));
        // .bashrc has had its question already and must not be asked about a second time as an
        // ordinary file.
        QCOMPARE(AskedAbout(run.Log.ReplaceQuestions), QStringList{"notes.txt"});
        QCOMPARE(Found(home.path()), after);
        QCOMPARE(run.Log.Messages.size(), std::size_t{1});
        // The count is 1 in the "No" row too, although .bashrc also stays as it was there: a
        // startup file that was refused is not told again.
        QCOMPARE(run.Log.Messages[0].Text, "Left 1 file in " + home.path() +
                                               " as it was, since it already existed: notes.txt.");
    }
};

QTEST_MAIN(ReplacingTest)
#include "test_ExtractHere_replacing.moc"
