/*
 * Checks the help window, which reads readme.txt from the folder it is given and shows the text,
 * or the reason it could not be read, in a text box. Each test makes a temporary folder of its own
 * and puts the guide there before building the window, because the text is compared straight after
 * construction. The tests of size and position leave the folder empty, as the text does not matter
 * to them.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "controls/RichTextBox.h"
#include "frmHelp.h"

namespace {

// Truncate lets a second call replace a longer guide whole. The file closes as the function
// returns, so the bytes are written by the time a window is built. A failed QVERIFY marks the test
// failed but leaves only this helper, not the test that called it.
void WriteGuide(const QTemporaryDir& folder, const QString& text) {
    QFile file(folder.filePath("readme.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

QString ShownText(const frmHelp& help) {
    const auto* box = help.findChild<RichTextBox*>("rtbHelpText");
    // Without the box the text is empty, so a comparison with a guide fails where a null pointer
    // would crash.
    return box ? box->toPlainText() : QString();
}

}  // namespace

class HelpWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void showsTheGuideFromTheProgramFolderReadOnly() {
        QTemporaryDir folder;
        // The blank line, the two leading spaces and the last line end must all come through
        // unchanged, as must the letters outside ASCII.
        const QString guide = QString::fromUtf8("Korvanel guide\n\n  Größe: 2 GB – 1365 files\n");
        WriteGuide(folder, guide);
        frmHelp help(folder.path());
        QCOMPARE(ShownText(help), guide);
        QVERIFY(help.findChild<RichTextBox*>("rtbHelpText")->isReadOnly());
    }

    void readsAGuideThatIsNotUtf8AsWindows1252_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Latin-1") << QByteArray("Caf\xe9 cr\xe8me")
                                 << QString::fromUtf8("Café crème");
        // Bytes 0x80, 0x93 and 0x94 are control characters in Latin-1, so this row tells the two
        // encodings apart, which the row before cannot.
        QTest::newRow("Windows-1252's own")
            << QByteArray("\x80 5 \x93quoted\x94") << QString::fromUtf8("€ 5 “quoted”");
        // One byte that is not UTF-8 turns the whole guide to Windows-1252: the valid pair C3 B6
        // then shows as Ã¶, not ö. The literal is split because the "e" is a hex digit and would
        // be taken into the escape \x9f.
        QTest::newRow("UTF-8 with one stray byte") << QByteArray(
                                                          "Gr\xc3\xb6\xc3\x9f"
                                                          "e \xff")
                                                   << QString::fromUtf8("GrÃ¶ÃŸe ÿ");
    }
    void readsAGuideThatIsNotUtf8AsWindows1252() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QTemporaryDir folder;
        QFile file(folder.filePath("readme.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closed before the window is built, as the bytes may still be in QFile's buffer until
        // then.
        file.close();
        frmHelp help(folder.path());
        QCOMPARE(ShownText(help), shown);
    }

    void saysWhyTheGuideCannotBeShown_data() {
        QTest::addColumn<bool>("folderInstead");
        QTest::addColumn<QString>("reason");
#ifdef Q_OS_WIN
        // Windows' own words, which its language sets.
        QFile missing(QDir(QDir::tempPath()).filePath("no-such-guide.txt"));
        QVERIFY(!missing.open(QIODevice::ReadOnly));
        QTest::newRow("missing") << false << missing.errorString();
#else
        QTest::newRow("missing") << false << "No such file or directory";
#endif
        QTest::newRow("a folder") << true << "Is a directory";
    }

    void saysWhyTheGuideCannotBeShown() {
        QFETCH(bool, folderInstead);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        // A folder called readme.txt exists at the path but cannot be read as a file, which gives
        // a reason other than "missing".
        if (folderInstead) QVERIFY(QDir(folder.path()).mkdir("readme.txt"));
        frmHelp help(folder.path());
        const QString expected = "The user guide cannot be shown because " +
                                 QDir::toNativeSeparators(folder.filePath("readme.txt")) +
                                 " could not be read (" + reason + ").";
        QCOMPARE(ShownText(help), expected);
    }

    void aNewWindowReadsTheEditedGuide() {
        QTemporaryDir folder;
        WriteGuide(folder, "first text");
        // The window deletes itself on close, so it has to be on the heap; the QPointer turns null
        // once it is gone.
        QPointer<frmHelp> help = new frmHelp(folder.path());
        help->setAttribute(Qt::WA_DeleteOnClose);
        help->show();
        help->close();
        // The close asked for a deferred delete; carry it out now, as an event loop would.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(help.isNull());
        WriteGuide(folder, "edited text");
        frmHelp reopened(folder.path());
        QCOMPARE(ShownText(reopened), QString("edited text"));
    }

    void textBoxFillsTheWindowAndKeepsItsSize() {
        QTemporaryDir folder;
        frmHelp help(folder.path());
        const auto* box = help.findChild<RichTextBox*>("rtbHelpText");
        const QSize start = help.size();
        QCOMPARE(box->geometry(), QRect(QPoint(0, 0), start));
        help.resize(start + QSize(120, 80));
        // The box keeps its first size while the window grows by 120 by 80.
        QCOMPARE(box->size(), start);
    }

    void isCentredOnTheScreen() {
        QTemporaryDir folder;
        frmHelp help(folder.path());
        const QPoint offset = help.frameGeometry().center() - help.screen()->geometry().center();
        // Centres are whole pixels, so halves are lost in rounding: 1 off both across and down
        // adds up to 2 and still passes.
        QVERIFY2(offset.manhattanLength() <= 2,
                 qPrintable(QString("off centre by %1, %2").arg(offset.x()).arg(offset.y())));
    }
};

QTEST_MAIN(HelpWindowTest)
#include "test_frmHelp.moc"
