// Every button's caption fits inside it with room to spare, in the font that
// stands in for the classic one. Run at 96 dpi, and at 192 with the screen
// that KORVANEL_TEST_DPI names.
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "MainWindowHarness.h"
#include "Twips.h"

namespace {

constexpr int Spare = 2;  // pixels between the caption and each side of the button's face

double ExpectedDpi() {
    const QByteArray dpi = qgetenv("KORVANEL_TEST_DPI");
    return dpi.isEmpty() ? 96.0 : dpi.toDouble();
}

}  // namespace

class CaptionsTest : public QObject {
    Q_OBJECT
  private slots:
    void captionsFitTheirButtons_data() {
        QTest::addColumn<QString>("button");
        for (const char* button : {"cmdAdd", "cmdClear", "cmdExtract", "cmdCombine"})
            QTest::newRow(button) << button;
    }
    void captionsFitTheirButtons() {
        QFETCH(QString, button);
        QTemporaryDir folder;
        MainWindowHarness harness(folder.path());
        QCOMPARE(Twips::LogicalDpi(*harness.Form), ExpectedDpi());
        const auto* push = harness.Form->findChild<QPushButton*>(button);
        QVERIFY(push);
        QStyleOptionButton option;
        option.initFrom(push);
        const QRect face =
            push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
        const int caption = static_cast<int>(
            std::ceil(QFontMetricsF(push->font()).horizontalAdvance(push->text())));
        QVERIFY2(caption + 2 * Spare <= face.width(),
                 qPrintable(QString("%1 needs %2 pixels and %3 to spare; its face is %4 of %5")
                                .arg(push->text())
                                .arg(caption)
                                .arg(2 * Spare)
                                .arg(face.width())
                                .arg(push->width())));
    }
};

QTEST_MAIN(CaptionsTest)
#include "test_frmBinary_captions.moc"
