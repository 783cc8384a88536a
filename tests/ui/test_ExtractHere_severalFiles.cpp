// Extract Here over several combined files goes on after one that fails, and each
// message names the file it tells of, as given (a byte that is not UTF-8 as the
// window shows one); over one file it needs no name.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <memory>

#include "AnsweredMessageBox.h"
#include "HeldEngine.h"
#include "QtFiles.h"
#include "command/ExtractHere.h"
#include "modBinary.h"

// Each row gives some paths, relative to a temporary working folder, to one Run call. The test
// then compares the list of messages, the status and whether a.txt, the only entry of the good
// file, was unpacked. The working folder of the whole process is changed for the run, so it has to
// be put back afterwards.
class SeveralFilesTest : public QObject {
    Q_OBJECT
  private slots:
    void eachMessageNamesItsFile_data() {
        // The paths are bytes and not QString, since a file name on disk need not be valid text in
        // any encoding.
        QTest::addColumn<QList<QByteArray>>("given");  // docs/ holds fake.kvn and good.kvn
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("status");
        const QString invalid = "This is not a valid file format.";
        QTest::newRow("a bad one, then a good one")
            << QList<QByteArray>{"docs/fake.kvn", "docs/good.kvn"}
            << QStringList{"docs/fake.kvn: " + invalid} << 1;
        QTest::newRow("a good one alone")
            << QList<QByteArray>{"docs/good.kvn"} << QStringList{} << 0;
        QTest::newRow("the bad one alone")
            << QList<QByteArray>{"docs/fake.kvn"} << QStringList{invalid} << 1;
        // The byte e9 alone is not valid UTF-8, so one replacement character stands for it in the
        // message. Here the good file comes first, and the status is still 1.
        QTest::newRow("a name that is not UTF-8")
            << QList<QByteArray>{"docs/good.kvn", "docs/caf\xe9.kvn"}
            << QStringList{"docs/caf" + QString(QChar::ReplacementCharacter) + ".kvn: " + invalid}
            << 1;
    }
    void eachMessageNamesItsFile() {
        QFETCH(QList<QByteArray>, given);
        QFETCH(QStringList, messages);
        QFETCH(int, status);
        QTemporaryDir work;
        QVERIFY(QDir(work.path()).mkdir("docs"));
        const QString docs = work.path() + "/docs";
        WriteFile(docs + "/fake.kvn", "not a combined file at all");
        // A QString could not carry this byte through to the file's name, so the file is made with
        // a byte path. The unnamed stream closes at the end of the statement, so the content is
        // written before the extract reads it.
        std::ofstream(QFile::encodeName(docs).toStdString() + "/caf\xe9.kvn") << "nor this";
        QTemporaryDir sources;
        WriteFile(sources.path() + "/a.txt", "alpha\n");
        modBinary::CombineFiles({QFile::encodeName(sources.path()).toStdString()},
                                QFile::encodeName(docs + "/good.kvn").toStdString(), {"\\a.txt"},
                                false);
        QTemporaryDir program;
        MessageLog log;
        ExtractHere::Services services;
        services.Messages = std::make_unique<AnsweredMessageBox>(log);
        services.Delay = std::make_unique<ManualProgressDelay>();
        ExtractHere extractHere(program.path(), std::move(services));
        // The old folder is restored before any result is compared, as a failing comparison would
        // return with the process still in the temporary one.
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));

        const int got = extractHere.Run({given.begin(), given.end()});

        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(got, status);
        QStringList shown;
        for (const ShownMessage& message : log.Messages) shown << message.Text;
        // Comparing whole lists checks the number of messages and their order along with their
        // texts.
        QCOMPARE(shown, messages);
        // a.txt must be there even when the bad file came first, and must be absent when only the
        // bad one was given.
        QCOMPARE(QFile::exists(docs + "/a.txt"), given.contains("docs/good.kvn"));
    }
};

QTEST_MAIN(SeveralFilesTest)
#include "test_ExtractHere_severalFiles.moc"
