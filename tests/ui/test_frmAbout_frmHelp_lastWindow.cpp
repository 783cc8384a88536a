// The program ends when the last of its windows closes, whichever that is.
#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "frmAbout.h"
#include "frmHelp.h"

namespace {

template <typename Window>
Window* Shown(Window* window) {
    // A closed window deletes itself, so the argument must come from new and have no other owner.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

}  // namespace

class LastWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void programEndsOnlyWithItsLastWindow_data() {
        QTest::addColumn<bool>("helpLast");
        QTest::newRow("Help closed last") << true;
        QTest::newRow("About closed last") << false;
    }

    void programEndsOnlyWithItsLastWindow() {
        QFETCH(bool, helpLast);
        QTemporaryDir folder;
        QWidget* main = Shown(new QWidget);
        QWidget* about = Shown(new frmAbout);
        QWidget* help = Shown(new frmHelp(folder.path()));
        QWidget* closedSecond = helpLast ? about : help;
        QWidget* closedLast = helpLast ? help : about;

        QSignalSpy ended(qApp, &QGuiApplication::lastWindowClosed);
        // Stays at -1 if the closing code never gets as far as the count.
        qsizetype endedBeforeLast = -1;
        bool lastWasClosed = false;
        // The closing has to happen inside exec, because the last window's closing can end only an
        // event loop that is already running.
        QTimer::singleShot(0, [&] {
            main->close();
            closedSecond->close();
            // Stored here and compared after exec: a failed QCOMPARE in the lambda would leave the
            // last window open and the loop running.
            endedBeforeLast = ended.count();
            closedLast->close();
            lastWasClosed = true;
        });
        // Returns once the last window's closing ends the loop.
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(lastWasClosed);
        QCOMPARE(endedBeforeLast, 0);
        QCOMPARE(ended.count(), 1);
    }
};

QTEST_MAIN(LastWindowTest)
#include "test_frmAbout_frmHelp_lastWindow.moc"
