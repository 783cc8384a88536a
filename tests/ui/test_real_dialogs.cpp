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
#include <vector>

#include "MainWindowHarness.h"
#include "controls/SaveAsDialog.h"

namespace {

// Answers the modal windows that show up, one step each, in order. A step
// returns false when the window is not the one it expects yet.
class ModalAnswerer : public QObject {
  public:
    using Step = std::function<bool(QWidget&)>;

    explicit ModalAnswerer(std::vector<Step> steps) : steps_(std::move(steps)) {
        connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && next_ < steps_.size() && steps_[next_](*modal)) ++next_;
        });
        timer_.start(10);
    }
    bool Done() const { return next_ == steps_.size(); }

  private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    QTimer timer_;
};

// Queued, so that a window the call opens finds the answerer free again.
void Later(QWidget& dialog, const char* slot) {
    QMetaObject::invokeMethod(&dialog, slot, Qt::QueuedConnection);
}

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
        ModalAnswerer answerer({[&](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            if (!box) return false;
            text = box->text();
            title = box->windowTitle();
            icon = box->icon();
            box->button(QMessageBox::Ok)->click();
            return true;
        }});
        form.cmdCombine_Click();
        QVERIFY(answerer.Done());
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
        std::vector<ModalAnswerer::Step> steps{
            [&](QWidget& modal) {
                auto* saveAs = qobject_cast<QFileDialog*>(&modal);
                if (saveAs) saveAs->selectFile(existing);
                if (saveAs) Later(*saveAs, "accept");
                return saveAs != nullptr;
            },
            [&](QWidget& modal) {
                auto* question = qobject_cast<QMessageBox*>(&modal);
                if (question)
                    question->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
                return question != nullptr;
            }};
        if (!replace) {
            steps.push_back([](QWidget& modal) {
                auto* saveAs = qobject_cast<QFileDialog*>(&modal);
                if (saveAs) Later(*saveAs, "reject");
                return saveAs != nullptr;
            });
        }
        ModalAnswerer answerer(std::move(steps));
        QtSaveAsDialog dialog;
        const std::optional<QString> chosen = dialog.ShowSave(owner);
        QVERIFY(answerer.Done());  // the question came, and only once
        QCOMPARE(chosen.has_value(), replace);
        if (replace) QCOMPARE(*chosen, existing);
        QCOMPARE(ReadFile(existing), QByteArray("keep me"));
    }
};

QTEST_MAIN(RealDialogsTest)
#include "test_real_dialogs.moc"
