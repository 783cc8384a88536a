// korvanel --extract-here, --add and --combine FILE...: the mode comes first, the
// files follow; what is left out is named on stderr with why.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sstream>
#include <vector>

#include "DroppedFiles.h"
#include "QtFiles.h"
#include "StartArguments.h"

// Feeds command lines to ReadStartArguments and compares what comes out: the mode, the paths in
// their order, and the notes, caught in a string stream instead of stderr. The other tests follow
// paths further on, where AsDroppedFiles turns them into file URLs and SortDrop sorts those into
// files and refusals. Names are kept as bytes up to the comparison, since a file name need not be
// UTF-8. The declaration below lets a mode be a column of the table.
Q_DECLARE_METATYPE(StartMode)

class StartArgumentsTest : public QObject {
    Q_OBJECT
  private slots:
    void theModeComesFirstAndEveryFileFollows_data() {
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<StartMode>("mode");
        QTest::addColumn<QList<QByteArray>>("paths");
        QTest::addColumn<QByteArray>("notes");
        using List = QList<QByteArray>;
        QTest::newRow("extract here, two files")
            << List{"--extract-here", "a.kvn", "b c.kvn"} << StartMode::ExtractHere
            << List{"a.kvn", "b c.kvn"} << QByteArray();
        // Only the first "--" is a separator and disappears; the second is taken as a file of that
        // name.
        QTest::newRow("add, a dash file after --")
            << List{"--add", "x.txt", "--", "-y.txt", "--"} << StartMode::Add
            << List{"x.txt", "-y.txt", "--"} << QByteArray();
        // A mode without files is still that mode, with no paths and no note; it does not fall
        // back to Browse.
        QTest::newRow("add, nothing") << List{"--add"} << StartMode::Add << List{} << QByteArray();
        // Nothing but files follows a mode, whatever a file manager names them.
        QTest::newRow("extract here, names like options")
            << List{"--extract-here", "-platformpluginpath", "-style=windows.kvn"}
            << StartMode::ExtractHere << List{"-platformpluginpath", "-style=windows.kvn"}
            << QByteArray();
        // The lone byte \xe9 is not valid UTF-8; it must come through unchanged, which a column of
        // QString could not show.
        QTest::newRow("combine, names like options and not UTF-8")
            << List{"--combine", "-notes.txt", "caf\xe9.txt"} << StartMode::Combine
            << List{"-notes.txt", "caf\xe9.txt"} << QByteArray();
        // The ignored option does not use up the one path that Browse opens: a.kvn after it still
        // counts as the first.
        QTest::newRow("browse, an unknown option")
            << List{"-q", "a.kvn"} << StartMode::Browse << List{"a.kvn"}
            << QByteArray(
                   "korvanel: ignored -q: there is no such option; a path that begins "
                   "with - goes after --\n");
        QTest::newRow("browse, a name like an option after --")
            << List{"--", "-style=windows.kvn"} << StartMode::Browse << List{"-style=windows.kvn"}
            << QByteArray();
        // A name that would set the terminal's clipboard (OSC 52) is printed escaped.
        QTest::newRow("browse, control characters in an ignored name")
            << List{"a.kvn", "\x1b]52;c;Y3VybA==\x07.kvn"} << StartMode::Browse << List{"a.kvn"}
            << QByteArray(
                   "korvanel: ignored \\x1B]52;c;Y3VybA==\\x07.kvn: only the first path is "
                   "opened\n");
        // A path in first place has already settled on Browse. The late mode word does not change
        // that, and it gets a reason of its own instead of being called an unknown option.
        QTest::newRow("a mode after a path")
            << List{"a.kvn", "--add"} << StartMode::Browse << List{"a.kvn"}
            << QByteArray("korvanel: ignored --add: it comes first, before the files\n");
        QTest::newRow("combine after a path")
            << List{"a.txt", "--combine"} << StartMode::Browse << List{"a.txt"}
            << QByteArray("korvanel: ignored --combine: it comes first, before the files\n");
        // After a mode other dash names are files, but a second mode word is not: it is left out
        // with a note and the first mode stands.
        QTest::newRow("a mode after the mode")
            << List{"--add", "--extract-here", "a.kvn"} << StartMode::Add << List{"a.kvn"}
            << QByteArray("korvanel: ignored --extract-here: it comes first, before the files\n");
        QTest::newRow("browse, two paths")
            << List{"a.kvn", "b.kvn"} << StartMode::Browse << List{"a.kvn"}
            << QByteArray("korvanel: ignored b.kvn: only the first path is opened\n");
    }
    void theModeComesFirstAndEveryFileFollows() {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(StartMode, mode);
        QFETCH(QList<QByteArray>, paths);
        QFETCH(QByteArray, notes);
        // The pointers lead into the byte arrays of arguments, which outlive the call. No null
        // pointer ends this list, so the reader has to stop at the count it is given.
        std::vector<const char*> argv{"korvanel"};
        for (const QByteArray& argument : arguments) argv.push_back(argument.constData());
        std::ostringstream said;
        const StartRequest request =
            ReadStartArguments(static_cast<int>(argv.size()), argv.data(), said);
        QCOMPARE(request.Mode, mode);
        QCOMPARE(QList<QByteArray>(request.Paths.begin(), request.Paths.end()), paths);
        QCOMPARE(QByteArray::fromStdString(said.str()), notes);
    }

    // --add keeps every byte of a name, as the window's Add and a drop do.
    void anAddedNameThatIsNotUtf8KeepsItsBytes() {
        QTemporaryDir folder;
        // Joined as bytes, because decoding the name as UTF-8 would replace \xe9 and the test
        // would ask for another file.
        const QByteArray path = QFile::encodeName(folder.path()) + "/caf\xe9.kvn";
        WriteNativeFile(path, "x");

        const SortedDrop drop = SortDrop(AsDroppedFiles({path}));

        // Checked first so that a refusal prints its reason. The size is checked next, and a
        // failure there returns before Files[0] is read.
        QVERIFY2(drop.Refusals.isEmpty(), qPrintable(drop.Refusals.join('|')));
        QCOMPARE(drop.Files.size(), std::size_t{1});
        QCOMPARE(drop.Files[0].Name, QByteArray("caf\xe9.kvn"));
        QCOMPARE(drop.Files[0].Folder, QFile::encodeName(folder.path()));
    }

    // Relative paths are taken from the current folder, as a drop brings them.
    void addedPathsBecomeLocalFiles() {
        const QList<QUrl> urls = AsDroppedFiles({"/tmp/a b.txt", "c.txt"});
        QCOMPARE(urls.size(), 2);
        QCOMPARE(urls[0], QUrl::fromLocalFile("/tmp/a b.txt"));
        // A file URL needs a full path, so "c.txt" is expected under the folder the test runs in,
        // while "/tmp/a b.txt" stays as given.
        QCOMPARE(urls[1], QUrl::fromLocalFile(QDir::current().filePath("c.txt")));
    }
};

QTEST_MAIN(StartArgumentsTest)
#include "test_StartArguments.moc"
