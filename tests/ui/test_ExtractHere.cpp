// korvanel --extract-here FILE...: the files are extracted in turn, each beside
// itself; a failure is shown and the next file goes on, and the status tells it.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

#include "CraftedFile.h"
#include "HeldEngine.h"
#include "LoggedMessageBox.h"
#include "QtFiles.h"
#include "command/ExtractHere.h"

class ExtractHereTest : public QObject {
    Q_OBJECT
  private slots:
    void aFailureIsShownAndTheNextFileGoesOn_data() {
        QTest::addColumn<QStringList>("files");  // "bad" is not a combined file
        QTest::addColumn<int>("status");
        QTest::newRow("every file good") << QStringList{"one", "two"} << 0;
        QTest::newRow("a failure between two good files") << QStringList{"one", "bad", "two"} << 1;
        QTest::newRow("a failure last") << QStringList{"one", "bad"} << 1;
    }
    void aFailureIsShownAndTheNextFileGoesOn() {
        QFETCH(QStringList, files);
        QFETCH(int, status);
        QTemporaryDir folder;
        std::vector<QByteArray> paths;
        for (const QString& name : files) {
            const QString path = In(folder, name + ".kvn");
            // A good name such as "one" gives one.kvn holding one.txt with the single byte x. For
            // "bad" the packed bytes are made too but not written.
            const Bytes packed = CraftValid({{name.toStdString() + ".txt", {'x'}}});
            // "junk" is 4 bytes long, and the message expected below counts them, so the two
            // change together. The packed bytes go in with their size, as they may hold zeros that
            // would end a plain C string.
            WriteFile(path, name == "bad" ? QByteArray("junk")
                                          : QByteArray(reinterpret_cast<const char*>(packed.data()),
                                                       static_cast<qsizetype>(packed.size())));
            paths.push_back(QFile::encodeName(path));
        }
        // These lists are declared before extractHere so that they outlive the message box that
        // fills them.
        std::vector<ShownMessage> messages;
        std::vector<ShownMessage> questions;
        QList<bool> answers;
        ExtractHere::Services services;
        services.Messages = std::make_unique<LoggedMessageBox>(messages, questions, answers);
        services.Delay = std::make_unique<ManualProgressDelay>();
        ExtractHere extractHere(folder.path(), std::move(services));

        QCOMPARE(extractHere.Run(paths), status);

        QCOMPARE(messages.size(), std::size_t(files.contains("bad") ? 1 : 0));
        if (!messages.empty()) {
            QCOMPARE(messages[0].Text,
                     QString("This is not a valid file format.\nThe file is 4 bytes "
                             "long, too short for the 6-byte header."));
        }
        for (const QString& name : files) {
            // In the row "one", "bad", "two", finding two.txt is what proves that the run went on
            // after the failure.
            if (name != "bad") QCOMPARE(ReadFile(In(folder, name + ".txt")), QByteArray("x"));
        }
    }
};

QTEST_MAIN(ExtractHereTest)
#include "test_ExtractHere.moc"
