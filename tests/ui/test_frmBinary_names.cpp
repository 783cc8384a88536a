// Every name the file system can hold, and the whole of it on demand: a name
// that is not valid UTF-8 goes through Add, Combine and Extract by its bytes,
// and each row of the lists shows its full name as a tooltip.
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include "WindowTestCase.h"
#include "controls/DirListBox.h"
#include "controls/FileListBox.h"

namespace {

// Follows awkward file names through the window, from the browser rows to the combined file and
// back, and checks the tooltip that shows each name whole. A name that is not valid UTF-8 cannot
// pass through QString unchanged, so such files are made and read by raw bytes, while the lists
// are searched by the text they display. Each test browses a source folder and gives the window a
// separate program folder, which receives what is extracted. The tooltip tests send the help event
// themselves and must hide one tip before asking for the next, since the tip is shared by the
// whole application.
QByteArray NativeIn(const QTemporaryDir& folder, const QByteArray& name) {
    return QFile::encodeName(folder.path()) + '/' + name;
}

void Open(DirListBox& list, const QString& text) { OpenFolderRow(list, text); }

// Takes the first row that displays the name. With no such row it returns a text that says so,
// which then shows up in the failed comparison.
QString FileToolTip(const FileListBox& list, const QString& name) {
    const QAbstractItemModel& model = *list.model();
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.index(row, 0).data().toString() == name)
            return model.index(row, 0).data(Qt::ToolTipRole).toString();
    return "<no row " + name + ">";
}

}  // namespace

class NamesTest : public WindowTestCase {
    Q_OBJECT
  private slots:
    // Two folders keep the extracted files apart from their sources, so a snapshot of the program
    // folder holds nothing else.
    void init() {
        sources_ = NewFolder();
        program_ = NewFolder();
        OpenWindow(*program_);
    }
    void cleanup() { CloseWindow(); }

    void aNameThatIsNotUtf8IsAddedByItsBytesAndExtractedAsWindows1252() {
        // The byte 0xFF occurs nowhere in valid UTF-8, so this name has no faithful QString. That
        // is why mkdir is called with the bytes.
        const QByteArray folder = NativeIn(*sources_, "dir\xff");
        QCOMPARE(::mkdir(folder.constData(), 0755), 0);
        // The size is given because the content begins with a zero byte, at which a plain string
        // would end. The 12 bytes are the 11 written here and the closing zero of the literal.
        const QByteArray content("\x00\xff packed \xfe", 12);
        WriteNativeFile(folder + "/bad\xffname.txt", content);
        harness_->Browse(sources_->path());
        // The row shows U+FFFD, the replacement character, for the stray byte. The path behind it
        // must still hold the byte itself, or the folder could not be opened.
        Open(harness_->Dir1(), QString::fromUtf8("dir\uFFFD"));
        QCOMPARE(harness_->Dir1().nativePath(), folder);
        QCOMPARE(harness_->ListedFiles(), QStringList{QString::fromUtf8("bad\uFFFDname.txt")});

        harness_->Add(QString::fromUtf8("bad\uFFFDname.txt"));
        QCOMPARE(harness_->Form->FileNames(), std::vector<std::string>{"\\bad\xffname.txt"});
        // In Windows-1252 the byte 0xFF is the letter U+00FF, so the tooltip can tell the user the
        // name the file will come back under.
        QVERIFY(harness_->List1().item(0)->toolTip().endsWith(
            QString::fromUtf8("\nStored as: bad\u00FFname.txt")));
        QCOMPARE(harness_->Form->FilePaths(), std::vector<std::string>{folder.toStdString()});
        // The option starts on, so choosing it once turns it off.
        harness_->Choose("mnuDelFiles");  // keep the source to compare with
        // The answers are queued before the button is pressed, because the dialogs are answered
        // while Press is still running.
        harness_->SaveAsAnswers.append(In(*sources_, "out.kvl"));
        harness_->QuestionAnswers.append(true);
        harness_->Press("cmdCombine");
        QVERIFY(harness_->Messages.empty());
        // Its bytes do not come back as they were, and the user is told so first.
        QCOMPARE(harness_->Questions.size(), 1u);
        QVERIFY(harness_->Questions[0].Text.contains(
            QString::fromUtf8("bad\uFFFDname.txt will come back as bad\u00FFname.txt")));

        // The combined file, under a name of the same kind, is extracted by its bytes too.
        QCOMPARE(::rename(QFile::encodeName(In(*sources_, "out.kvl")).constData(),
                          (folder + "/pack\xff.kvl").constData()),
                 0);
        // Browsing again makes the lists read the folder anew; the file was renamed behind the
        // window's back.
        harness_->Browse(sources_->path());
        Open(harness_->Dir1(), QString::fromUtf8("dir\uFFFD"));
        QVERIFY(harness_->File1().selectName(QString::fromUtf8("pack\uFFFD.kvl")));
        harness_->Press("cmdExtract");

        QVERIFY(harness_->Messages.empty());
        // The stray byte is read as the Windows-1252 letter it stands for.
        QCOMPARE(FolderSnapshot(program_->path()),
                 QStringList{QString::fromUtf8("bad\u00FFname.txt=") +
                             QString::fromLatin1(content.toHex())});
        // The source still has its old bytes in name and content, so neither combining nor
        // extracting has touched it.
        QCOMPARE(ReadNativeFile(folder + "/bad\xffname.txt"), content);
    }

    void browserRowsShowTheirWholeNameAsATooltip() {
        const QString longFile = "a file name far too long for the list to show.txt";
        const QString longFolder = "a folder name far too long for the list to show";
        WriteFile(In(*sources_, longFile), "x");
        QVERIFY(QDir(sources_->path()).mkdir(longFolder));
        harness_->Browse(sources_->path());
        QCOMPARE(FileToolTip(harness_->File1(), longFile), longFile);
        const QAbstractItemModel& folders = *harness_->Dir1().model();
        // The folder list is a tree, so the search has to go below the top level. The -1 asks for
        // all matches, which lets the next line prove there is just one.
        const QModelIndexList rows = folders.match(folders.index(0, 0), Qt::DisplayRole, longFolder,
                                                   -1, Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().data(Qt::ToolTipRole).toString(), longFolder);
    }

    void selectionRowsShowTheFileItsFolderAndTheNameItIsStoredUnder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("storedLine");  // empty: stored as it is
        QTest::newRow("stored as it is") << "notes.txt" << QString();
        // Both letters exist in Windows-1252, although the euro sign lies outside Latin-1, so no
        // line about another name is expected.
        QTest::newRow("accents the combined file holds")
            << QString::fromUtf8("na\u00efve \u20ac.txt") << QString();
        // The cut counts characters from the start and spares no extension: holiday-photos- is 7 +
        // 1 + 6 + 1 = 15.
        QTest::newRow("cut to 15 characters") << "holiday-photos-2024.jpg"
                                              << "Stored as: holiday-photos-";
        // Each of the two characters becomes one underscore, and the rest of the name stays.
        QTest::newRow("characters it cannot hold")
            << QString::fromUtf8("\u65e5\u672c.txt") << "Stored as: __.txt";
        QTest::newRow("a name that cannot be stored")
            << " "
            << "This name cannot be stored in a combined file.";
    }
    void selectionRowsShowTheFileItsFolderAndTheNameItIsStoredUnder() {
        QFETCH(QString, name);
        QFETCH(QString, storedLine);
        WriteFile(In(*sources_, name), "x");
        harness_->Browse(sources_->path());
        harness_->Add(name);
        // The file and folder lines are always there; the third is expected when the stored name
        // differs or there is none.
        QString expected = name + "\nFolder: " + sources_->path();
        if (!storedLine.isEmpty()) expected += "\n" + storedLine;
        QCOMPARE(harness_->List1().item(0)->toolTip(), expected);
    }

    void longNamesAreCutWithAnEllipsisRatherThanScrolled() {
        ShowLongNames();
        for (const auto& [list, name] : LongRows()) {
            const QModelIndex row = RowShowing(*list, name);
            QVERIFY2(row.isValid(), qPrintable(list->objectName()));
            // A scroll bar whose maximum is 0 has nowhere to go, so the row is no wider than the
            // view.
            QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
            QVERIFY(list->visualRect(row).right() < list->viewport()->width());
            QCOMPARE(list->textElideMode(), Qt::ElideRight);
        }
    }

    // The whole of a 220-character name, its end too, lies on the screen.
    void aTooltipIsNeverWiderThanTheScreen() {
        // The window has to be on the screen first, since the tip is placed from the position of a
        // visible row.
        ShowLongNames();
        for (const auto& [list, name] : LongRows()) {
            const QModelIndex row = RowShowing(*list, name);
            const QPoint at = list->visualRect(row).center();
            // The event carries the point twice: within the viewport, to find the row, and on the
            // screen, to place the tip.
            QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(list->viewport(), &help);
            QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), WaitLimitMs);
            // A long name may be broken over several lines to fit. Line breaks are taken out of
            // both texts, as the rows of List1 have some of their own.
            QCOMPARE(QToolTip::text().remove('\n'),
                     row.data(Qt::ToolTipRole).toString().remove('\n'));
            // QToolTip gives no access to its widget, so it is found among the top-level widgets
            // by the object name Qt gives it. Hidden ones are passed over.
            QWidget* tip = nullptr;
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->objectName() == "qtooltip_label" && window->isVisible()) tip = window;
            QVERIFY(tip);
            const QRect screen = list->screen()->geometry();
            QVERIFY2(tip->width() <= screen.width(),
                     qPrintable(QString("%1 pixels wide on a screen of %2")
                                    .arg(tip->width())
                                    .arg(screen.width())));
            // Hiding happens after a short delay. Without the wait, the next turn could take this
            // tip for its own.
            QToolTip::hideText();
            QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), WaitLimitMs);
        }
    }

    // Qt would take such a name for markup and show "bold" in bold, "<b>" gone.
    void aTooltipShowsANameThatReadsAsMarkupAsItIsWritten() {
        const QString file = "<b>bold & co.txt";
        const QString folder = "<i>slanted";
        WriteFile(In(*sources_, file), "x");
        QVERIFY(QDir(sources_->path()).mkdir(folder));
        harness_->Browse(sources_->path());
        harness_->Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(harness_->Form.get()));
        const std::vector<std::pair<QAbstractItemView*, QString>> rows{{&harness_->Dir1(), folder},
                                                                       {&harness_->File1(), file}};
        for (const auto& [list, name] : rows) {
            const QModelIndex row = RowShowing(*list, name);
            QVERIFY2(row.isValid(), qPrintable(name));
            const QPoint at = list->visualRect(row).center();
            QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(list->viewport(), &help);
            QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), WaitLimitMs);
            // Repeats the choice a tooltip makes between markup and plain text, then reads back
            // what would be seen. Given as it is, the file name would lose its <b> here and differ
            // from the name.
            QTextDocument shown;
            if (Qt::mightBeRichText(QToolTip::text())) {
                shown.setHtml(QToolTip::text());
            } else {
                shown.setPlainText(QToolTip::text());
            }
            QCOMPARE(shown.toPlainText(), name);
            QToolTip::hideText();
            QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), WaitLimitMs);
        }
    }

  private:
    // A folder and a file of long names in the browser, the file in the selection list too.
    void ShowLongNames() {
        // Both names are made before browsing, so the lists find them when they read the folder;
        // Add then needs the file to be listed.
        WriteFile(In(*sources_, LongFolder() + ".txt"), "x");
        QVERIFY(QDir(sources_->path()).mkdir(LongFolder()));
        harness_->Browse(sources_->path());
        harness_->Add(LongFolder() + ".txt");
        harness_->Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(harness_->Form.get()));
    }
    // The 200 equal letters offer no place to break a line between words. The name has 209
    // characters, 213 with .txt, which stays below the 255 bytes common file systems allow.
    static QString LongFolder() { return QString(200, 'n') + " and more"; }
    // The folder list is paired with the bare name, the two others with the name of the file.
    std::vector<std::pair<QAbstractItemView*, QString>> LongRows() const {
        return {{&harness_->Dir1(), LongFolder()},
                {&harness_->File1(), LongFolder() + ".txt"},
                {&harness_->List1(), LongFolder() + ".txt"}};
    }

  private:
    QTemporaryDir* sources_ = nullptr;
    QTemporaryDir* program_ = nullptr;
};

QTEST_MAIN(NamesTest)
#include "test_frmBinary_names.moc"
