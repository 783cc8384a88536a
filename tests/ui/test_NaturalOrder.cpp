// The order of names in the browser lists.
#include <QTest>

#include "controls/NaturalOrder.h"

class NaturalOrderTest : public QObject {
    Q_OBJECT
  private slots:
    void sortsAsAPersonExpects_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("numbers by value") << QStringList{"page10", "page9", "page100", "page1"}
                                          << QStringList{"page1", "page9", "page10", "page100"};
        // The digits compare as 9, 10 and 11. Compared character by character, v0011 would come
        // first and v9 last.
        QTest::newRow("leading zeros do not count")
            << QStringList{"v010", "v9", "v0011"} << QStringList{"v9", "v010", "v0011"};
        QTest::newRow("case ignored") << QStringList{"beta", "Alpha", "alpha2", "Gamma"}
                                      << QStringList{"Alpha", "alpha2", "beta", "Gamma"};
        QTest::newRow("accents ignored") << QStringList{"edge", "\u00e9clat", "eclair", "zone"}
                                         << QStringList{"eclair", "\u00e9clat", "edge", "zone"};
        QTest::newRow("digits before letters, shorter first")
            << QStringList{"fileb", "file", "file2"} << QStringList{"file", "file2", "fileb"};
        // A stable sort that called these three equal would leave read.me in front, as it was
        // given.
        QTest::newRow("alike but for case: one fixed order")
            << QStringList{"read.me", "READ.ME", "Read.me"}
            << QStringList{"READ.ME", "Read.me", "read.me"};
    }
    void sortsAsAPersonExpects() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, sorted);
        // Sorts in place; names is this test's own copy of the row.
        SortNaturally(names);
        QCOMPARE(names, sorted);
    }
};

QTEST_GUILESS_MAIN(NaturalOrderTest)
#include "test_NaturalOrder.moc"
