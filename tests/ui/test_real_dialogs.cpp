// The real Qt dialogs behind the window's dialog interfaces. Each is answered
// from its own Show event, in its own event loop: no step polls, sleeps or
// waits for the file dialog's folder listing, which Qt fills on a thread.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "MainWindowHarness.h"
#include "controls/SaveAsDialog.h"

namespace {

// Answers every window of type Window the moment it is shown. The answer is
// queued, so it runs inside the window's exec(), once its event loop is going.
template <class Window>
class AnswerWhenShown : public QObject {
  public:
    explicit AnswerWhenShown(std::function<void(Window&)> answer) : answer_(std::move(answer)) {
        qApp->installEventFilter(this);
    }
    int Shown() const { return shown_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = event->type() == QEvent::Show ? qobject_cast<Window*>(watched) : nullptr;
        if (window && window->isWindow()) {
            ++shown_;
            QMetaObject::invokeMethod(
                window, [this, window] { answer_(*window); }, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    std::function<void(Window&)> answer_;
    int shown_ = 0;
};

}  // namespace

class RealDialogsTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        // Qt's own widget dialogs, whatever platform theme the environment names,
        // and none of the user's saved file dialog state (last folder, view mode).
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        QVERIFY(settings_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_.path());
    }

    void warningAppearsInARealMessageBox() {
        QTemporaryDir folder;
        frmBinary form(folder.path());  // the real Save As dialog and message box
        form.show();
        QString text, title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        AnswerWhenShown<QMessageBox> warning([&](QMessageBox& box) {
            text = box.text();
            title = box.windowTitle();
            icon = box.icon();
            box.button(QMessageBox::Ok)->click();
        });
        form.cmdCombine_Click();  // returns once the box is dismissed
        QCOMPARE(warning.Shown(), 1);
        QCOMPARE(text, QString("Please choose files to compile"));
        QCOMPARE(title, QString("Warning"));
        QCOMPARE(icon, QMessageBox::Critical);
    }

    void questionIsAYesNoBoxWhoseSafeAnswerIsNo_data() {
        QTest::addColumn<int>("key");  // 0: click Yes
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes clicked") << 0 << true;
        QTest::newRow("Enter") << int{Qt::Key_Return} << false;
        QTest::newRow("Esc") << int{Qt::Key_Escape} << false;
    }
    void questionIsAYesNoBoxWhoseSafeAnswerIsNo() {
        QFETCH(int, key);
        QFETCH(bool, yes);
        QWidget owner;
        owner.show();
        QString text, title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        AnswerWhenShown<QMessageBox> question([&](QMessageBox& box) {
            text = box.text();
            title = box.windowTitle();
            icon = box.icon();
            buttons = box.standardButtons();
            if (key == 0) {
                box.button(QMessageBox::Yes)->click();
            } else {
                QTest::keyClick(&box, static_cast<Qt::Key>(key));
            }
        });
        QtMessageBox boxes;
        QCOMPARE(boxes.AskYesNo(owner, "Combine anyway?", "Combine Files"), yes);
        QCOMPARE(question.Shown(), 1);
        QCOMPARE(text, QString("Combine anyway?"));
        QCOMPARE(title, QString("Combine Files"));
        QCOMPARE(icon, QMessageBox::Warning);
        QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
    }

    void saveAsIsSetUpToAskBeforeReplacing() {
        QWidget owner;
        const std::unique_ptr<QFileDialog> dialog = QtSaveAsDialog::Prepare(owner);
        QCOMPARE(dialog->parentWidget(), &owner);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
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
        const std::unique_ptr<QFileDialog> dialog = QtSaveAsDialog::Prepare(owner);
        // The name a user would type, given while the dialog is still hidden: it
        // fills the name box at once, whatever the folder listing is doing.
        dialog->selectFile(existing);

        QStringList questions;
        AnswerWhenShown<QMessageBox> question([&](QMessageBox& box) {
            questions.append(box.text());
            box.button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        bool openAfterTheQuestion = false;
        AnswerWhenShown<QFileDialog> saveAs([&](QFileDialog& shown) {
            // Save: QDialog's slot, which QFileDialog overrides to ask. Returns
            // once the question is answered.
            static_cast<QDialog&>(shown).accept();
            openAfterTheQuestion = shown.isVisible();
            if (openAfterTheQuestion) shown.reject();  // then Cancel
        });

        const std::optional<QString> chosen = QtSaveAsDialog::Run(*dialog);

        QCOMPARE(saveAs.Shown(), 1);
        QCOMPARE(questions, QStringList{"taken.kvl already exists.\nDo you want to replace it?"});
        QCOMPARE(openAfterTheQuestion, !replace);
        QCOMPARE(chosen.has_value(), replace);
        if (replace) QCOMPARE(*chosen, existing);
        QCOMPARE(ReadFile(existing), QByteArray("keep me"));
    }

  private:
    QTemporaryDir settings_;
};

QTEST_MAIN(RealDialogsTest)
#include "test_real_dialogs.moc"
