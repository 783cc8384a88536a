// The words after a command name a folder from the home folder as the shell
// does, "~" for the home folder itself: only folders in it, never one beside it.
#include <QDir>
#include <QTest>

#include "command/OutcomeWords.h"

// Runs each row of a table through ExtractedNote and ExtractFilesWritesInto with HOME set to the
// row's home, and compares the words that come back. Both functions share the row's expected
// folder, so they must shorten it alike. HOME belongs to the whole process: init saves it before
// each row and cleanup puts it back, even when a comparison fails.
class OutcomeWordsTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { savedHome_ = qgetenv("HOME"); }
    void cleanup() { qputenv("HOME", savedHome_); }

    void aFolderIsNamedFromTheHomeFolderOnlyWhenInIt_data() {
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the home folder") << "/home/alice"
                                         << "/home/alice"
                                         << "~";
        QTest::newRow("a folder in it") << "/home/alice"
                                        << "/home/alice/.local/lib/korvanel"
                                        << "~/.local/lib/korvanel";
        // "/home/alice2" begins with the very characters of "/home/alice", so comparing prefixes
        // without regard to the separator would wrongly give "~2/korvanel".
        QTest::newRow("a folder beside it") << "/home/alice"
                                            << "/home/alice2/korvanel"
                                            << "/home/alice2/korvanel";
        QTest::newRow("the folder that holds it") << "/home/alice"
                                                  << "/home"
                                                  << "/home";
        QTest::newRow("a home at the root") << "/"
                                            << "/srv/korvanel"
                                            << "/srv/korvanel";
    }
    void aFolderIsNamedFromTheHomeFolderOnlyWhenInIt() {
        QFETCH(QString, home);
        QFETCH(QString, folder);
        QFETCH(QString, shown);
        qputenv("HOME", home.toUtf8());
        QCOMPARE(ExtractedNote(2, folder).Text, "Extracted 2 files into " + shown);
        // Whole keeps the folder unshortened in every row, also where Text shows "~".
        QCOMPARE(ExtractedNote(2, folder).Whole, "Extracted 2 files into " + folder);
        QCOMPARE(ExtractFilesWritesInto(folder, "/opt/korvanel"),
                 "Extract Files writes into " + shown);
    }

  private:
    QByteArray savedHome_;
};

QTEST_MAIN(OutcomeWordsTest)
#include "test_OutcomeWords.moc"
