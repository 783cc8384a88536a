// korvanel --combine: the files given, relative or whole paths, whatever their
// names, are packed in order into the file chosen in Save As, which suggests
// one beside the first file, named after its folder; Combine Files' refusals
// and question come first, nothing is deleted, and the status tells how it ended.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <memory>

#include "AnsweredMessageBox.h"
#include "AnsweredSaveAsDialog.h"
#include "HeldEngine.h"
#include "QtFiles.h"
#include "command/CombineHere.h"
#include "command/OutcomeWords.h"
#include "command/ProgressDialog.h"
#include "modBinary.h"

namespace {

using Paths = QList<QByteArray>;

// The files every case picks from, under WORK: name to content.
const QList<std::pair<QByteArray, QByteArray>> Fixture{
    {"Holiday/-notes.txt", "notes"},
    {"Holiday/b.txt", "bee"},
    {"Holiday/caf\xe9.txt", "Latin-1"},
    {"Holiday/Strand in Nizza.png", "png"},
    {"Other/c.txt", "sea"},
    {"Other/B.TXT", "BEE"},
    {"d\xe9j\xe0/a.txt", "a"},
};

// The stored names of the combined file's entries, each with what it extracts to.
QStringList Unpacked(const QString& combined) {
    QTemporaryDir into;
    const std::string path = QFile::encodeName(combined).toStdString();
    modBinary::ExtractFiles(path, QFile::encodeName(into.path()).toStdString());
    QStringList entries;
    for (const modBinary::ListedEntry& entry : modBinary::ListFiles(path).Entries) {
        const QString name = QString::fromStdString(entry.FileName);
        entries << name + "=" + ReadFile(into.path() + "/" + name);
    }
    return entries;
}

struct Run {
    MessageLog Log;
    QStringList SaveAsAnswers;
    QStringList Suggestions;
    HeldEngine* Engine = nullptr;
    ManualProgressDelay* Delay = nullptr;
    std::unique_ptr<CombineHere> Mode;

    Run() {
        CombineHere::Services services;
        services.SaveAs = std::make_unique<AnsweredSaveAsDialog>(SaveAsAnswers, Suggestions);
        services.Messages = std::make_unique<AnsweredMessageBox>(Log);
        auto engine = std::make_unique<HeldEngine>();
        Engine = engine.get();
        services.Engine = std::move(engine);
        auto delay = std::make_unique<ManualProgressDelay>();
        Delay = delay.get();
        services.Delay = std::move(delay);
        Mode = std::make_unique<CombineHere>(std::move(services));
    }

    // The paths as given on the command line, from the folder work: "WORK/" at
    // a path's start stands for work's own path.
    int From(const QTemporaryDir& work, const Paths& given) {
        std::vector<QByteArray> files;
        for (const QByteArray& path : given)
            files.push_back(
                QByteArray(path).replace("WORK/", QFile::encodeName(work.path()) + "/"));
        const QString before = QDir::currentPath();
        if (!QDir::setCurrent(work.path())) qFatal("cannot enter %s", qPrintable(work.path()));
        const int status = Mode->Run(files);
        QDir::setCurrent(before);
        return status;
    }
};

QStringList Texts(const std::vector<ShownMessage>& shown, const QString& work) {
    QStringList texts;
    for (const ShownMessage& message : shown) texts << QString(message.Text).replace(work, "WORK");
    return texts;
}

void CancelInTheDialog(Run& run) {
    run.Delay->Elapse();
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* dialog = qobject_cast<ProgressDialog*>(widget); dialog && dialog->isVisible())
            QTest::mouseClick(dialog->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
}

}  // namespace

class CombineHereTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        work_ = std::make_unique<QTemporaryDir>();
        for (const auto& [name, content] : Fixture) {
            const QByteArray path = QFile::encodeName(work_->path()) + "/" + name;
            std::filesystem::create_directories(path.left(path.lastIndexOf('/')).toStdString());
            WriteNativeFile(path, content);
        }
        QVERIFY(QDir(work_->path()).mkdir("Other/inner"));
        output_ = work_->path() + "/out.kvn";
    }

    void packsTheFilesInTheirOrderIntoTheChosenFile_data() {
        QTest::addColumn<Paths>("given");
        QTest::addColumn<QString>("suggested");  // under WORK; "" for none
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("questions");  // each answered Yes
        QTest::newRow("whole paths, a name that begins with -")
            << Paths{"WORK/Holiday/-notes.txt", "WORK/Other/c.txt"} << "Holiday/Holiday.kvn"
            << QStringList{"-notes.txt=notes", "c.txt=sea"} << 0;
        QTest::newRow("relative paths through . and ..")
            << Paths{"./Holiday/b.txt", "Other/../Holiday/-notes.txt"} << "Holiday/Holiday.kvn"
            << QStringList{"b.txt=bee", "-notes.txt=notes"} << 0;
        QTest::newRow("a name that is not UTF-8")
            << Paths{"Other/c.txt", "Holiday/caf\xe9.txt"} << "Other/Other.kvn"
            << QStringList{"c.txt=sea", "café.txt=Latin-1"} << 1;
        // The dialog could not open in a folder whose name does not survive as text.
        QTest::newRow("a folder whose name is not UTF-8")
            << Paths{"d\xe9j\xe0/a.txt"} << "" << QStringList{"a.txt=a"} << 0;
    }
    void packsTheFilesInTheirOrderIntoTheChosenFile() {
        QFETCH(Paths, given);
        QFETCH(QString, suggested);
        QFETCH(QStringList, entries);
        QFETCH(int, questions);
        Run run;
        run.SaveAsAnswers << output_;
        run.Log.QuestionAnswers = QList<bool>(questions, true);

        QCOMPARE(run.From(*work_, given), 0);

        const QString expected = suggested.isEmpty() ? "" : work_->path() + "/" + suggested;
        QCOMPARE(run.Suggestions, QStringList{expected});
        QCOMPARE(Unpacked(output_), entries);
        QCOMPARE(run.Log.Questions.size(), std::size_t(questions));
        QCOMPARE(Texts(run.Log.Messages, work_->path()),
                 QStringList{QString("Combined %1 file%2 into WORK/out.kvn")
                                 .arg(entries.size())
                                 .arg(entries.size() == 1 ? "" : "s")});
        QCOMPARE(run.Log.Messages.front().Icon, MessageBox::Icon::None);
        QCOMPARE(run.Log.Messages.front().Title, QString("Combine Files"));
        for (const auto& [name, content] : Fixture)
            QCOMPARE(ReadNativeFile(QFile::encodeName(work_->path()) + "/" + name), content);
    }

    // Whatever stops it before it packs writes nothing and deletes nothing.
    void whatComesBeforeTheCombineCanEndIt_data() {
        QTest::addColumn<Paths>("given");
        QTest::addColumn<QList<bool>>("answers");  // to the question, in turn
        QTest::addColumn<QString>("saveAs");       // "" cancels
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("asked");  // each question's heading and first line
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<QString>("message");  // the first one; "" for none
        const QString stop = "Cannot combine WORK/Other/inner: it is not an ordinary file.";
        QTest::newRow("a folder among the files")
            << Paths{"Holiday/b.txt", "Other/inner"} << QList<bool>{} << "out.kvn" << 1
            << QStringList{} << 0 << stop;
        QTest::newRow("a file that is not there")
            << Paths{"Holiday/gone.txt"} << QList<bool>{} << "out.kvn" << 1 << QStringList{} << 0
            << "Cannot open WORK/Holiday/gone.txt: No such file or directory.";
        const QString collide =
            "Some of the listed files would be extracted under one name:\nHoliday/b.txt and "
            "Other/B.TXT would be extracted under one name where letter case is ignored (USB "
            "sticks, Windows): only the last would come back there.";
        QTest::newRow("names that collide, No")
            << Paths{"Holiday/b.txt", "Other/B.TXT"} << QList<bool>{false} << "out.kvn"
            << 128 + SIGINT << QStringList{collide} << 0 << "";
        QTest::newRow("names that collide, Yes")
            << Paths{"Holiday/b.txt", "Other/B.TXT"} << QList<bool>{true} << "out.kvn" << 0
            << QStringList{collide} << 1 << "Combined 2 files into WORK/out.kvn";
        QTest::newRow("a name that changes, No")
            << Paths{"Holiday/Strand in Nizza.png"} << QList<bool>{false} << "out.kvn"
            << 128 + SIGINT
            << QStringList{"Some of the listed files would come back under another name:\n"
                           "Strand in Nizza.png will come back as Strand in Nizza"}
            << 0 << "";
        QTest::newRow("Save As cancelled") << Paths{"Holiday/b.txt"} << QList<bool>{} << ""
                                           << 128 + SIGINT << QStringList{} << 1 << "";
    }
    void whatComesBeforeTheCombineCanEndIt() {
        QFETCH(Paths, given);
        QFETCH(QList<bool>, answers);
        QFETCH(QString, saveAs);
        QFETCH(int, status);
        QFETCH(QStringList, asked);
        QFETCH(int, dialogs);
        QFETCH(QString, message);
        Run run;
        run.Log.QuestionAnswers = answers;
        run.SaveAsAnswers << (saveAs.isEmpty() ? "" : work_->path() + "/" + saveAs);

        QCOMPARE(run.From(*work_, given), status);

        QStringList heads;
        for (const QString& question : Texts(run.Log.Questions, work_->path()))
            heads << question.section('\n', 0, 1);
        QCOMPARE(heads, asked);
        // Nothing is deleted, so nothing is said of names lost with the originals.
        for (const ShownMessage& question : run.Log.Questions)
            QVERIFY2(!question.Text.contains("delete"), qPrintable(question.Text));
        QCOMPARE(run.Suggestions.size(), dialogs);
        const QStringList said = Texts(run.Log.Messages, work_->path());
        QCOMPARE(said.value(0), message);
        QCOMPARE(QFile::exists(output_), status == 0);
        for (const auto& [name, content] : Fixture)
            QCOMPARE(ReadNativeFile(QFile::encodeName(work_->path()) + "/" + name), content);
    }

    void cancelWhileItPacksWritesNothing() {
        Run run;
        run.SaveAsAnswers << output_;
        run.Engine->HoldAt = [](const modBinary::Progress&) { return true; };
        run.Engine->UntilStopRequested = true;
        run.Engine->WhileHeld = [&] { CancelInTheDialog(run); };

        QCOMPARE(run.From(*work_, {"Holiday/b.txt", "Other/c.txt"}), 128 + SIGINT);

        QVERIFY(run.Engine->WasHeld());
        QCOMPARE(Texts(run.Log.Messages, work_->path()), QStringList{StoppedCombineMessage()});
        QVERIFY(!QFile::exists(output_));
    }

    // As korvanel-cli ends on one: no word, no file.
    void aStopSignalEndsItWithItsNumber_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void aStopSignalEndsItWithItsNumber() {
        QFETCH(int, signal);
        Run run;
        run.SaveAsAnswers << output_;
        run.Engine->HoldAt = [](const modBinary::Progress&) { return true; };
        run.Engine->UntilStopRequested = true;
        run.Engine->WhileHeld = [signal] { std::raise(signal); };

        QCOMPARE(run.From(*work_, {"Holiday/b.txt"}), 128 + signal);

        QVERIFY(run.Engine->WasHeld());
        QVERIFY(run.Log.Messages.empty());
        QVERIFY(!QFile::exists(output_));
    }

    // QTemporaryDir removes by text, which loses a name that is not UTF-8.
    void cleanup() { std::filesystem::remove_all(QFile::encodeName(work_->path()).toStdString()); }

  private:
    std::unique_ptr<QTemporaryDir> work_;
    QString output_;
};

QTEST_MAIN(CombineHereTest)
#include "test_CombineHere.moc"
