// Files dropped from a file manager onto the selection list: added as Add >>
// adds them, in the order dropped; a folder, or a link to another computer, is
// refused by name, and the rest of the drop still added.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "WindowTestCase.h"

namespace {

// A file URL as a file manager writes it: the path's bytes, percent-encoded.
QUrl FileUrl(const QByteArray& path) {
    return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"));
}

}  // namespace

class DropTest : public WindowTestCase {
    Q_OBJECT
  private slots:
    void init() {
        folder_ = NewFolder();
        OpenWindow(*folder_);
    }
    void cleanup() {
        harness_.reset();
        // QTemporaryDir cannot remove a name that is not UTF-8 and would leave its folder behind.
        ::unlink((QFile::encodeName(folder_->path()) + "/second\xff.bin").constData());
        CloseWindow();
    }

    void twoFilesAndAFolderDroppedAddTheFilesAndNameTheFolder() {
        const QByteArray folder = QFile::encodeName(folder_->path());
        WriteNativeFile(folder + "/first.txt", "1");
        WriteNativeFile(folder + "/second\xff.bin", "2");
        QCOMPARE(::mkdir((folder + "/Archive").constData(), 0755), 0);
        QVERIFY(DropOnList({FileUrl(folder + "/second\xff.bin"), FileUrl(folder + "/Archive"),
                            FileUrl(folder + "/first.txt")}));

        QCOMPARE(harness_->SelectionRows(),
                 (QStringList{QString::fromUtf8("second\uFFFD.bin"), "first.txt"}));
        QCOMPARE(harness_->Form->FileNames(),
                 (std::vector<std::string>{"\\second\xff.bin", "\\first.txt"}));
        QCOMPARE(harness_->Form->FilePaths(),
                 (std::vector<std::string>{folder.toStdString(), folder.toStdString()}));
        QCOMPARE(harness_->Messages.size(), std::size_t{1});
        QCOMPARE(harness_->Messages[0].Text,
                 "Cannot add " + folder_->path() +
                     "/Archive: it is a folder, and only files can be combined.");
        QCOMPARE(harness_->Messages[0].Icon, MessageBox::Icon::Stop);
    }

    // More files than rows in sight: the last one dropped is in sight.
    void aDropScrollsToTheLastFileAdded() {
        const QByteArray folder = QFile::encodeName(folder_->path());
        QList<QUrl> urls;
        for (int i = 0; i < 40; ++i) {
            const QByteArray path = folder + "/file" + QByteArray::number(i) + ".txt";
            WriteNativeFile(path, "x");
            urls.append(FileUrl(path));
        }
        harness_->Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(harness_->Form.get()));
        QListWidget& list = harness_->List1();

        DropOnList(urls);

        QCOMPARE(list.count(), 40);
        QVERIFY(list.verticalScrollBar()->value() > 0);
        QVERIFY(list.viewport()->rect().contains(list.visualItemRect(list.item(39))));
    }

    void aDragWithoutFilesIsNotTaken() {
        QMimeData text;
        text.setText("not a file");
        QDragEnterEvent enter({10, 10}, Qt::CopyAction, &text, Qt::LeftButton, {});
        QCoreApplication::sendEvent(harness_->List1().viewport(), &enter);
        QVERIFY(!enter.isAccepted());
        QCOMPARE(harness_->List1().count(), 0);
    }

    // A link to another computer is not the file that happens to have its path here.
    void aLinkToAnotherComputerIsNotAddedAndIsNamed() {
        const QByteArray folder = QFile::encodeName(folder_->path());
        WriteNativeFile(folder + "/first.txt", "1");
        QUrl remote = FileUrl(folder + "/first.txt");
        remote.setScheme("sftp");
        remote.setHost("elsewhere.example");
        QVERIFY(DropOnList({remote, FileUrl(folder + "/first.txt")}));

        QCOMPARE(harness_->SelectionRows(), QStringList{"first.txt"});
        QCOMPARE(harness_->Messages.size(), std::size_t{1});
        const QString& said = harness_->Messages[0].Text;
        QVERIFY2(
            said.startsWith("Cannot add sftp://elsewhere.example" + folder_->path() + "/first.txt"),
            qPrintable(said));
    }

  private:
    // Drags urls over the selection list and drops them there, as a file manager
    // does; false when the list would not take the drag.
    bool DropOnList(const QList<QUrl>& urls) {
        QMimeData dropped;
        dropped.setUrls(urls);
        QWidget& list = *harness_->List1().viewport();
        QDragEnterEvent enter({10, 10}, Qt::CopyAction, &dropped, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&list, &enter);
        QDropEvent drop({10, 10}, Qt::CopyAction, &dropped, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&list, &drop);
        return enter.isAccepted();
    }

    QTemporaryDir* folder_ = nullptr;
};

QTEST_MAIN(DropTest)
#include "test_frmBinary_drop.moc"
