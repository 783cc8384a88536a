// korvanel --extract-here with its engine held, for the tests on a real desktop:
// they press Cancel while it runs, from outside, as a user would.
// Usage: korvanel_extract_here_held [--held] FILE...
//   --held  holds the first extract at its first entry until it is asked to stop
// On stdout, one a line: "held" once held, "message: TITLE|TEXT" for every
// message box and "question: TITLE|TEXT" for every question whether to replace
// a file, as it is shown. Ends with Extract Here's exit status.
#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <vector>

#include "HeldEngine.h"
#include "command/ExtractHere.h"
#include "controls/MessageBox.h"

namespace {

void Say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The real boxes, each told on stdout first.
class SaidMessages : public QtMessageBox {
  public:
    void Show(QWidget& owner, const QString& text, const QString& title, Icon icon) override {
        Say("message: " + title + "|" + QString(text).replace('\n', "\\n"));
        QtMessageBox::Show(owner, text, title, icon);
    }
    ReplaceAnswer AskReplace(QWidget& owner, const QString& text, const QString& title) override {
        Say("question: " + title + "|" + QString(text).replace('\n', "\\n"));
        return QtMessageBox::AskReplace(owner, text, title);
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    ExtractHere::Services services;
    auto engine = std::make_unique<HeldEngine>();
    if (!arguments.isEmpty() && arguments.front() == "--held") {
        arguments.removeFirst();
        engine->HoldAt = [](const modBinary::Progress& now) { return now.EntryIndex == 0; };
        engine->UntilStopRequested = true;
        engine->WhileHeld = [] { Say("held"); };
    }
    services.Engine = std::move(engine);
    services.Messages = std::make_unique<SaidMessages>();
    std::vector<QByteArray> files;
    for (const QString& file : arguments) files.push_back(file.toLocal8Bit());
    ExtractHere extractHere(QCoreApplication::applicationDirPath(), std::move(services));
    return extractHere.Run(files);
}
