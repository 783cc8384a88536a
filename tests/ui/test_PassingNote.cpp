// The note after a success goes by itself, but not while the pointer rests on
// it, so that its tooltip, the whole of it, can be read; once the pointer
// leaves, it goes as before.
#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QTest>
#include <QWidget>

#include "MainWindowHarness.h"
#include "controls/PassingNote.h"

namespace {

constexpr std::chrono::milliseconds ShownFor{100};

void Send(QWidget& widget, QEvent&& event) { QApplication::sendEvent(&widget, &event); }

}  // namespace

class PassingNoteTest : public QObject {
    Q_OBJECT
  private slots:
    void aRestingPointerHoldsTheNoteUntilItLeaves() {
        QWidget window;
        PassingNote held(&window, ShownFor);
        PassingNote witness(&window, ShownFor);
        // Both away from the pointer, wherever the platform puts it.
        window.setGeometry(300, 300, 400, 200);
        held.setGeometry(100, 50, 200, 40);
        witness.setGeometry(100, 120, 200, 40);
        QCursor::setPos(0, 0);
        window.show();

        held.Say("Extracted 1 file into ~", "Extracted 1 file into /home/alice");
        Send(held, QEnterEvent(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1)));
        // Said later for as long: had the pointer not held the first, it went first.
        witness.Say("Combined 1 file into a.kvn", "Combined 1 file into /home/alice/a.kvn");
        QTRY_VERIFY_WITH_TIMEOUT(witness.isHidden(), WaitLimitMs);
        QVERIFY(held.isVisible());
        QCOMPARE(held.toolTip(), QString("Extracted 1 file into /home/alice"));

        Send(held, QEvent(QEvent::Leave));
        QTRY_VERIFY_WITH_TIMEOUT(held.isHidden(), WaitLimitMs);
    }
};

QTEST_MAIN(PassingNoteTest)
#include "test_PassingNote.moc"
