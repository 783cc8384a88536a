// What only Windows has, asked of Win32 itself beside the window: its drives,
// its task bar's rule, its frames around the About window, UTF-16 names.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTest>
#include <QTextEdit>

#include "Win32Windows.h"
#include "WindowTestCase.h"
#include "controls/FileListBox.h"

namespace {

// Through Qt's own calls, which take UTF-16 names: the support's narrow paths
// become std::filesystem paths one byte a character here.
void WriteWide(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly) && file.write(content) == content.size(),
             qPrintable(path));
}

QByteArray ReadWide(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QWidget* ShownTopLevel(const QString& title) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle() == title) return window;
    return nullptr;
}

}  // namespace

class WindowOnWindowsTest : public WindowTestCase {
    Q_OBJECT
  private slots:
    void init() {
        program_ = NewFolder();
        OpenWindow(*program_);
        harness_->Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(harness_->Form.get()));
    }
    void cleanup() { CloseWindow(); }

    void theDriveListShowsTheDrivesWindowsLists() {
        auto* drives = harness_->Form->findChild<QComboBox*>("Drive1");
        QVERIFY(drives);
        QStringList shown;
        for (int row = 0; row < drives->count(); ++row) shown.append(drives->itemText(row));
        QCOMPARE(shown, ReadyDrives());
    }

    // A fixed single border with a caption, as Windows draws it around the client area.
    void theMainWindowHasItsCaptionAndBorder() {
        QVERIFY(!HasSizingBorder(*harness_->Form));
        const QRect outer = OuterFrame(*harness_->Form);
        const QRect client = harness_->Form->geometry();
        QVERIFY2(outer.contains(client) && outer.top() < client.top() - 10 &&
                     outer.left() < client.left(),
                 qPrintable(QString("frame %1,%2 %3x%4 around %5,%6 %7x%8")
                                .arg(outer.x())
                                .arg(outer.y())
                                .arg(outer.width())
                                .arg(outer.height())
                                .arg(client.x())
                                .arg(client.y())
                                .arg(client.width())
                                .arg(client.height())));
    }

    void aboutIsOutOfTheTaskBarAndCentredWithItsFrame() {
        QVERIFY(TaskBarShows(*harness_->Form));
        harness_->Choose("mnuAbout");
        QWidget* about = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((about = ShownTopLevel("About Dalvorin")) != nullptr, WaitLimitMs);
        QVERIFY(QTest::qWaitForWindowExposed(about));
        QVERIFY(!TaskBarShows(*about));
        // Centred on the monitor by its outer frame, as Windows measures it.
        const QRect monitor = MonitorOf(*about);
        QTRY_VERIFY_WITH_TIMEOUT(
            (OuterFrame(*about).center() - monitor.center()).manhattanLength() <= 2, WaitLimitMs);
        QVERIFY(OuterFrame(*about).width() > about->width());  // a frame Windows drew
    }

    void helpShowsTheGuideBesideTheProgram() {
        const QByteArray guide = "Korvanel's guide\r\nwith a second line\r\n";
        WriteFile(In(*program_, "readme.txt"), guide);
        harness_->Choose("mnuHelp");
        QWidget* help = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((help = ShownTopLevel("Korvanel Help")) != nullptr, WaitLimitMs);
        auto* text = help->findChild<QTextEdit*>("rtbHelpText");
        QVERIFY(text);
        QCOMPARE(text->toPlainText(), QString("Korvanel's guide\nwith a second line\n"));
    }

    // No name here fits the ANSI code page: a path that passed through a narrow
    // string would name another file, or none.
    void combinesAndExtractsThroughFoldersOfUnicodeNames() {
        QTemporaryDir* root = NewFolder();
        const QString sources = In(*root, QString::fromUtf8("папка 東京"));
        QVERIFY(QDir().mkpath(sources));
        WriteWide(sources + QString::fromUtf8("/café.txt"), "café au lait\n");
        harness_->Browse(sources);
        harness_->Add(QString::fromUtf8("café.txt"));
        const QString combined = sources + QString::fromUtf8("/архив.kvn");
        harness_->SaveAsAnswers = {combined};
        harness_->Choose("mnuDelFiles");  // kept: its bytes are compared below
        harness_->Press("cmdCombine");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(combined), WaitLimitMs);
        QVERIFY(harness_->File1().selectName(QString::fromUtf8("архив.kvn")));
        harness_->Press("cmdExtract");
        QTRY_COMPARE_WITH_TIMEOUT(ReadWide(In(*program_, QString::fromUtf8("café.txt"))),
                                  QByteArray("café au lait\n"), WaitLimitMs);
        QVERIFY(harness_->Messages.empty());
    }

  private:
    QTemporaryDir* program_ = nullptr;
};

QTEST_MAIN(WindowOnWindowsTest)
#include "WindowOnWindowsTest.moc"
