// Open Folder beside the note: it comes and goes with the note, holds the note
// while the keyboard is on it, and says so when the desktop cannot open folders.
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>

#include "MainWindowHarness.h"
#include "controls/OpenFolderButton.h"
#include "controls/PassingNote.h"

using namespace std::chrono_literals;

// Each test gets a new window with a note that passes after 50 ms, the button tied to that note
// and a second button to take the focus away. The tests move the pointer and the focus between
// them and watch what stays visible. Waiting is done by polling up to a limit, so a slow machine
// does not fail them. The window owns its children, so deleting it clears up everything.
class OpenFolderButtonTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        window_ = std::make_unique<QWidget>();
        note_ = new PassingNote(window_.get(), 50ms);
        button_ = new OpenFolderButton(*note_, window_.get());
        elsewhere_ = new QPushButton("Elsewhere", window_.get());
        window_->resize(300, 300);
        note_->setGeometry(10, 10, 100, 40);
        button_->setGeometry(10, 60, 100, 30);
        elsewhere_->setGeometry(10, 200, 100, 30);
        window_->show();
        // A widget gets the keyboard focus only in an active window, so without this wait the
        // focus checks could fail.
        QVERIFY(QTest::qWaitForWindowActive(window_.get(), WaitLimitMs));
        QTest::mouseMove(window_.get(), QPoint(290, 290));  // the pointer on none of them
    }
    // This deletes the note and both buttons along with the window. The plain pointers to them are
    // invalid until init sets them again.
    void cleanup() { window_.reset(); }

    void theButtonGoesWithTheNote() {
        QVERIFY(button_->isHidden());
        note_->Say("Extracted 1 file into /tmp", "Extracted 1 file into /tmp");
        // The note is said first, as the button is offered beside a note that is already showing.
        button_->Offer("/tmp");
        QVERIFY(button_->isVisible());
        QCOMPARE(button_->folder(), QString("/tmp"));
        note_->hide();
        QVERIFY(button_->isHidden());
    }

    // A note said after this one, for as long, is gone by the time this one
    // would have gone too; and this one goes once the button lets it.
    void theNoteStaysWhileTheButtonHasTheFocusOrThePointer_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("the focus on the button") << "focus";
        QTest::newRow("the focus on the button, the pointer over the note and away")
            << "focus, pointer passing";
        QTest::newRow("the pointer on the button, the focus gone from it") << "pointer";
    }
    void theNoteStaysWhileTheButtonHasTheFocusOrThePointer() {
        QFETCH(QString, how);
        // The window is its parent, so cleanup deletes it too.
        auto* later = new PassingNote(window_.get(), 50ms);
        later->setGeometry(150, 10, 100, 40);
        note_->Say("Extracted 1 file into /tmp", "Extracted 1 file into /tmp");
        button_->Offer("/tmp");
        // The pointer reaches the button before the focus leaves it, so at each moment one of the
        // two holds the note.
        if (how == "pointer") QTest::mouseMove(button_, button_->rect().center());
        button_->setFocus();
        QVERIFY(button_->hasFocus());
        if (how == "pointer") elsewhere_->setFocus();
        // The pointer leaving the note must not start its passing again while the button still has
        // the focus.
        if (how == "focus, pointer passing") {
            QTest::mouseMove(note_, note_->rect().center());
            QTest::mouseMove(window_.get(), QPoint(290, 290));
        }
        later->Say("a later note", "a later note");

        QTRY_VERIFY_WITH_TIMEOUT(later->isHidden(), WaitLimitMs);
        QVERIFY(note_->isVisible());

        // Both holds are let go, the pointer into an empty corner and the focus to the other
        // button. Either one left in place would keep the note and run out the wait.
        QTest::mouseMove(window_.get(), QPoint(290, 290));
        elsewhere_->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(note_->isHidden(), WaitLimitMs);
        QVERIFY(button_->isHidden());
    }

    void aDesktopThatCannotOpenFoldersIsSaid() {
        const QTemporaryDir nothing;  // no xdg-open on the way
        const QByteArray path = qgetenv("PATH");
        // With PATH naming only an empty folder, the program that opens folders cannot be found,
        // whatever the machine has installed.
        qputenv("PATH", QFile::encodeName(nothing.path()));
        QSignalSpy failed(button_, &OpenFolderButton::openFailed);
        note_->Say("Extracted 1 file into /tmp", "Extracted 1 file into /tmp");
        button_->Offer("/tmp");

        button_->click();
        // PATH is put back before the checks, which may return early. Nothing waits for the
        // signal, so it has to be sent before click returns.
        qputenv("PATH", path);

        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed[0][0].toString(),
                 QString("Cannot open /tmp: this desktop has no program that opens folders "
                         "(xdg-open)."));
    }

  private:
    // Owns the widgets below through Qt's parent and child tree, so they are not deleted one by
    // one.
    std::unique_ptr<QWidget> window_;
    PassingNote* note_ = nullptr;
    OpenFolderButton* button_ = nullptr;
    QPushButton* elsewhere_ = nullptr;
};

QTEST_MAIN(OpenFolderButtonTest)
#include "test_OpenFolderButton.moc"
