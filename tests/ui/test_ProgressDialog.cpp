// What the progress dialog says of a command however its entries are written:
// one entry named steadily, the finished ones counted, and no more than ten
// changes a second however often the command reports. A clock of the test's
// own stands for time.
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <chrono>

#include "command/ProgressDialog.h"
#include "command/ProgressSummary.h"

namespace {

using namespace std::chrono_literals;

// One report of the command, cut down to what the rows vary: the entry's index, counted from 0,
// and whether this report finishes it.
struct Report {
    std::size_t Entry;
    bool Done;
};

// Names count from 1 and indices from 0, so Entry 2 becomes "e3.dat". The count of 8 has to agree
// with the 8 given to Start and with the "of 8" in the expected lines.
modBinary::Progress EntryReport(const Report& report) {
    modBinary::Progress now;
    now.EntryIndex = report.Entry;
    now.EntryCount = 8;
    now.EntryName = "e" + std::to_string(report.Entry + 1) + ".dat";
    now.EntryDone = report.Done;
    return now;
}

}  // namespace

// Lets a list of reports be a column of the test table. The macro specialises a Qt template, so it
// stands outside the unnamed namespace.
Q_DECLARE_METATYPE(std::vector<Report>)

class ProgressDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void namesTheLowestEntryStillBeingWrittenAndCountsTheFinished_data() {
        QTest::addColumn<std::vector<Report>>("reports");
        QTest::addColumn<QString>("status");
        QTest::newRow("one entry begun")
            << std::vector<Report>{{0, false}} << "Extracting e1.dat (0 of 8 done)";
        // The last report is of entry 1, yet the line stays at entry 0, which is begun and not
        // finished: the name does not follow whoever reported last.
        QTest::newRow("others reporting beside the first")
            << std::vector<Report>{{0, false}, {1, false}, {2, false}, {2, false}, {1, false}}
            << "Extracting e1.dat (0 of 8 done)";
        // Entries 0, 2 and 1 are begun, then 0 finishes. Of the two left, index 1 is the lowest,
        // so the line says e2.dat although the last report came from index 2.
        QTest::newRow("the first finished, the next lowest named")
            << std::vector<Report>{{0, false}, {2, false}, {1, false}, {0, true}, {2, false}}
            << "Extracting e2.dat (1 of 8 done)";
        // Index 1 finishes while index 0 is still open: the count rises to 1, the name stays.
        QTest::newRow("a later one finished first")
            << std::vector<Report>{{0, false}, {1, false}, {1, true}, {2, false}}
            << "Extracting e1.dat (1 of 8 done)";
        // Both begun entries are finished, so none is left to name; the line keeps the last one
        // finished, index 1, rather than going blank.
        QTest::newRow("between entries, the one just finished")
            << std::vector<Report>{{0, false}, {0, true}, {1, false}, {1, true}}
            << "Extracting e2.dat (2 of 8 done)";
    }
    void namesTheLowestEntryStillBeingWrittenAndCountsTheFinished() {
        QFETCH(std::vector<Report>, reports);
        QFETCH(QString, status);
        ProgressSummary summary;
        summary.Start(0, 8);
        for (const Report& report : reports) summary.Take(EntryReport(report));
        QWidget owner;
        ProgressDialog dialog(owner, "Extract Files", "Extracting");
        // A new dialog gets a single report, so the limit on changes holds nothing back and the
        // label can be read at once.
        dialog.ShowProgress(summary.Shown());
        QCOMPARE(dialog.findChild<QLabel*>("lblStatus")->text(), status);
    }

    // The line is as wide as the dialog; a name that fits is whole, a longer one
    // loses its end and the count stays.
    void aNameIsCutOnlyWhenTheLineIsFullAtItsEnd_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << "video archive 2000MiB.bin" << false;
        // The ending differs from the run of v's, so the check below can tell that the end was
        // lost: an ellipsis right after a "v" leaves no room for "-last.bin".
        QTest::newRow("fills the line") << QString(200, 'v') + "-last.bin" << true;
    }
    void aNameIsCutOnlyWhenTheLineIsFullAtItsEnd() {
        QFETCH(QString, name);
        QFETCH(bool, cut);
        modBinary::Progress now;
        now.EntryCount = 8;
        now.EntryName = name.toStdString();
        QWidget owner;
        ProgressDialog dialog(owner, "Combine Files", "Combining");
        dialog.ShowProgress({now, 3});
        dialog.show();
        // The text was set before the dialog was shown. The widths compared below are those of the
        // window on screen, so the line has to fit the width the label ends up with.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const auto* status = dialog.findChild<QLabel*>("lblStatus");
        const auto* bar = dialog.findChild<QProgressBar*>("barBytes");
        QCOMPARE(status->width(), bar->width());
        const QString text = status->text();
        QVERIFY2(status->fontMetrics().horizontalAdvance(text) <= status->contentsRect().width(),
                 qPrintable(text));
        QVERIFY2(text.endsWith(" (3 of 8 done)"), qPrintable(text));
        if (cut) {
            QVERIFY2(text.startsWith("Combining vvvv") && text.contains(QString("v\u2026 (3 of 8")),
                     qPrintable(text));
        } else {
            QCOMPARE(text, "Combining " + name + " (3 of 8 done)");
        }
    }

    // An entry's name is whatever a stranger chose: Qt would draw markup as a picture.
    void aNameThatLooksLikeMarkupIsShownAsItIs() {
        modBinary::Progress now;
        now.EntryCount = 1;
        now.EntryName = "<img src=n.svg>";
        QWidget owner;
        ProgressDialog dialog(owner, "Extract Files", "Extracting");
        dialog.ShowProgress({now, 0});
        const auto* status = dialog.findChild<QLabel*>("lblStatus");
        QCOMPARE(status->textFormat(), Qt::PlainText);
        QCOMPARE(status->text(), QString("Extracting <img src=n.svg> (0 of 1 done)"));
    }

    void deletingNamesTheFileItIsAt() {
        ProgressSummary summary;
        summary.Start(0, 8);
        modBinary::Progress now = EntryReport({2, false});
        now.Deleting = true;
        summary.Take(now);
        QWidget owner;
        ProgressDialog dialog(owner, "Combine Files", "Combining");
        dialog.ShowProgress(summary.Shown());
        // While deleting, the number is the entry's place and not a count of finished ones: index
        // 2 gives 3, though no report here has finished an entry.
        QCOMPARE(dialog.findChild<QLabel*>("lblStatus")->text(),
                 QString("Deleting e3.dat (3 of 8)"));
    }

    // 100 reports over one second, each of them different: ten changes, then the
    // last report once its tenth of a second is over.
    void changesAtMostTenTimesASecond() {
        std::chrono::steady_clock::time_point now{};
        QWidget owner;
        // The dialog reads the time through a reference to now, so adding to now below moves its
        // clock without any waiting.
        ProgressDialog dialog(owner, "Extract Files", "Extracting", [&] { return now; });
        auto* status = dialog.findChild<QLabel*>("lblStatus");
        QSignalSpy barChanges(dialog.findChild<QProgressBar*>("barBytes"),
                              &QProgressBar::valueChanged);
        int statusChanges = 0;
        ShownProgress shown;
        shown.Now.EntryCount = 100;
        shown.Now.TotalBytes = 100;
        for (int report = 1; report <= 100; ++report) {
            shown.Now.BytesDone = report;
            shown.Now.EntryName = "e" + std::to_string(report) + ".dat";
            shown.EntriesDone = static_cast<std::size_t>(report - 1);
            const QString before = status->text();
            dialog.ShowProgress(shown);
            if (status->text() != before) ++statusChanges;
            // Reports fall at 0, 10, up to 990 ms on this clock. Those at 0, 100, up to 900 ms may
            // change the dialog, which are reports 1, 11, up to 91: ten in all.
            now += 10ms;
        }
        QCOMPARE(statusChanges, 10);
        QCOMPARE(barChanges.count(), 10);
        // Report 100 was held back in the loop and no further report follows. It appears only
        // because QTRY_COMPARE runs the event loop while it waits; the bar then makes its eleventh
        // change.
        QTRY_COMPARE(status->text(), QString("Extracting e100.dat (99 of 100 done)"));
        QCOMPARE(barChanges.count(), 11);
    }
};

QTEST_MAIN(ProgressDialogTest)
#include "test_ProgressDialog.moc"
