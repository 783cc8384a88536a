/*
 * Checks the About window as it stands right after construction, without showing it: its place on
 * the screen, its window flags and fixed size, its logo, its version line and the room for its
 * labels. Each test builds a window of its own, so no state passes between them. Child widgets are
 * found by object name, which makes those names part of what the tests rely on.
 */
#include <QLabel>
#include <QScreen>
#include <QTest>

#include "frmAbout.h"

class AboutWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void isCentredOnTheScreen() {
        frmAbout about;
        const QPoint screenCentre = about.screen()->geometry().center();
        const QPoint offset = about.frameGeometry().center() - screenCentre;
        // Centres are whole pixels, so halving odd sizes can shift each axis slightly. The limit
        // of 2 is for both axes together.
        QVERIFY2(offset.manhattanLength() <= 2,
                 qPrintable(QString("off centre by %1, %2").arg(offset.x()).arg(offset.y())));
    }

    void isAFixedToolWindowThatStillKeepsTheProgramRunning() {
        frmAbout about;
        QCOMPARE(about.windowType(), Qt::Tool);
        QVERIFY(
            !(about.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(about.minimumSize(), about.maximumSize());
        // Qt does not count tool windows among those that keep a program running, so the attribute
        // has to be set on this one expressly.
        QVERIFY(about.testAttribute(Qt::WA_QuitOnClose));
    }

    // The logo is built into the library; a resource that is not linked in shows nothing.
    void showsTheLogoAtItsOwnSize() {
        frmAbout about;
        const auto* picture = about.findChild<QLabel*>("Picture1");
        QVERIFY(picture);
        QCOMPARE(picture->pixmap().size(), QSize(205, 174));
        QCOMPARE(picture->size(), QSize(205, 174));
    }

    // test_frmAbout_2x runs this at twice the resolution: a picture scaled up would
    // have half the screen's pixels.
    void theLogoHasAPixelForEveryPixelOfTheScreen() {
        frmAbout about;
        const auto* picture = about.findChild<QLabel*>("Picture1");
        QVERIFY(picture);
        const qreal scale = about.devicePixelRatioF();
        QCOMPARE(picture->pixmap().devicePixelRatio(), scale);
        // A pixmap's size is in device pixels, a widget's in logical ones. At a scale of 2 the
        // picture must hold 410 by 348 pixels while the label stays at 205 by 174.
        QCOMPARE(picture->pixmap().size(), (QSizeF(205, 174) * scale).toSize());
        QCOMPARE(picture->size(), QSize(205, 174));
    }

    void namesTheVersionBuilt() {
        frmAbout about;
        const auto* title = about.findChild<QLabel*>("Label1");
        QVERIFY(title);
        QCOMPARE(title->text(), QString("Korvanel " KORVANEL_VERSION));
    }

    void labelTextFitsWhereTheWindowShowsIt_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"}) {
            QTest::newRow(name) << QString(name);
        }
    }

    void labelTextFitsWhereTheWindowShowsIt() {
        QFETCH(QString, name);
        frmAbout about;
        const auto* label = about.findChild<QLabel*>(name);
        QVERIFY(label);
        QVERIFY(!label->text().isEmpty());
        // Only the part of the label inside the window counts. A label 200 wide that starts at 100
        // in a window 250 wide has 150 pixels to show its text.
        const int shownWidth = label->geometry().intersected(about.rect()).width();
        const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
        QVERIFY2(
            textWidth <= shownWidth,
            qPrintable(
                QString("%1 needs %2 pixels, has %3").arg(name).arg(textWidth).arg(shownWidth)));
    }
};

QTEST_MAIN(AboutWindowTest)
#include "test_frmAbout.moc"
