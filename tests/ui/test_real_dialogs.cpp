// The real Qt dialogs behind the window's dialog interfaces, answered by timers.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "MainWindowHarness.h"
#include "controls/SaveAsDialog.h"

namespace {

// Calls answer with each modal window that shows up until it says it is done.
class ModalAnswerer : public QObject {
public:
    explicit ModalAnswerer(std::function<bool(QWidget&)> answer) : answer_(std::move(answer)) {
        connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != lastAnswered_ && answer_(*modal)) lastAnswered_ = modal;
        });
        timer_.start(10);
    }

private:
    std::function<bool(QWidget&)> answer_;
    QWidget* lastAnswered_ = nullptr;
    QTimer timer_;
};

}  // namespace

class RealDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void warningAppearsInARealMessageBox() {
        QTemporaryDir folder;
        frmBinary form(folder.path());
        form.show();
        QString text, title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        ModalAnswerer answerer([&](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            if (!box) return false;
            text = box->text();
            title = box->windowTitle();
            icon = box->icon();
            box->button(QMessageBox::Ok)->click();
            return true;
        });
        form.cmdCombine_Click();
        QCOMPARE(text, QString("Please choose files to compile"));
        QCOMPARE(title, QString("Warning"));
        QCOMPARE(icon, QMessageBox::Critical);
    }

    void saveAsAsksBeforeReplacingAFile_data() {
        QTest::addColumn<bool>("replace");
        QTest::newRow("replace it") << true;
        QTest::newRow("keep it and cancel") << false;
    }
    void saveAsAsksBeforeReplacingAFile() {
        QFETCH(bool, replace);
        QTemporaryDir folder;
        const QString existing = QDir(folder.path()).filePath("taken.kvl");
        WriteFile(existing, "keep me");
        QWidget owner;
        owner.show();
        bool asked = false;
        QFileDialog* saveAs = nullptr;
        ModalAnswerer answerer([&](QWidget& modal) {
            if (auto* dialog = qobject_cast<QFileDialog*>(&modal)) {
                saveAs = dialog;
                dialog->selectFile(existing);
                // Queued: the question it asks must find this answerer free again.
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                return true;
            }
            auto* question = qobject_cast<QMessageBox*>(&modal);
            if (!question) return false;
            asked = true;
            question->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
            if (!replace) QTimer::singleShot(0, saveAs, &QDialog::reject);
            return true;
        });
        QtSaveAsDialog dialog;
        const std::optional<QString> chosen = dialog.ShowSave(owner);
        QVERIFY(asked);
        QCOMPARE(chosen.has_value(), replace);
        if (replace) QCOMPARE(*chosen, existing);
        QCOMPARE(ReadFile(existing), QByteArray("keep me"));
    }
};

QTEST_MAIN(RealDialogsTest)
#include "test_real_dialogs.moc"
