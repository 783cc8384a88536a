// Where a window goes when it is centred: the edge arithmetic in twips.
#include <QTest>

#include "CenterForm.h"

class CenterFormTest : public QObject {
    Q_OBJECT
  private slots:
    void edgeRoundsHalfToEvenThenHalvesTowardZero_data() {
        QTest::addColumn<double>("screen");
        QTest::addColumn<double>("window");
        QTest::addColumn<int>("edge");
        QTest::newRow("even difference") << 15360.0 << 7560.0 << 3900;
        // 15361 - 7560 is 7801, half of which is 3900.5; the edge is a whole number and loses the
        // fraction.
        QTest::newRow("odd difference drops the half") << 15361.0 << 7560.0 << 3900;
        QTest::newRow("half twip rounds down to even") << 1000.5 << 0.0 << 500;
        // 1001.5 goes to the even 1002 and halves to 501. Dropping the fraction first would leave
        // 1001 and an edge of 500.
        QTest::newRow("half twip rounds up to even") << 1001.5 << 0.0 << 501;
        QTest::newRow("below a half rounds down") << 1001.4 << 0.0 << 500;
        QTest::newRow("equal sizes") << 7470.0 << 7470.0 << 0;
        QTest::newRow("negative even") << 7000.0 << 9000.0 << -1000;
        // -2001 halves to -1000.5, which becomes -1000; rounding downward would give -1001.
        QTest::newRow("negative odd truncates toward zero") << 7000.0 << 9001.0 << -1000;
        QTest::newRow("negative half twip to even") << 0.0 << 2.5 << -1;
        // -3.5 goes to the even -4, then to -2. Truncating it to -3 first would end at -1.
        QTest::newRow("negative half twip to even, larger") << 0.0 << 3.5 << -2;
    }
    void edgeRoundsHalfToEvenThenHalvesTowardZero() {
        QFETCH(double, screen);
        QFETCH(double, window);
        QFETCH(int, edge);
        QCOMPARE(CenteredEdgeTwips(screen, window), edge);
    }
};

QTEST_GUILESS_MAIN(CenterFormTest)
#include "test_CenterForm.moc"
