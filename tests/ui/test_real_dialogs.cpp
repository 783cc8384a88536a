// The real Qt dialogs behind the window's dialog interfaces. Each is answered
// from its own Show event, in its own event loop: no step polls, sleeps or
// waits for the file dialog's folder listing, which Qt fills on a thread.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "AnswerWhenShown.h"
#include "MainWindowHarness.h"
#include "controls/FolderChooser.h"
#include "controls/SaveAsDialog.h"

class RealDialogsTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        // Qt's own widget dialogs, whatever platform theme the environment names,
        // and none of the user's saved file dialog state (last folder, view mode).
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        QVERIFY(settings_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_.path());
    }

    void warningAppearsInARealMessageBox() {
        QTemporaryDir folder;
        frmBinary form(folder.path());  // the real Save As dialog and message box
        form.show();
        QString text, title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        AnswerWhenShown<QMessageBox> warning([&](QMessageBox& box) {
            text = box.text();
            title = box.windowTitle();
            icon = box.icon();
            box.button(QMessageBox::Ok)->click();
        });
        form.cmdCombine_Click();  // returns once the box is dismissed
        QCOMPARE(warning.Shown(), 1);
        QCOMPARE(text, QString("Please choose files to compile"));
        QCOMPARE(title, QString("Warning"));
        QCOMPARE(icon, QMessageBox::Critical);
    }

    void questionIsAYesNoBoxWhoseSafeAnswerIsNo_data() {
        QTest::addColumn<int>("key");  // 0: click Yes
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes clicked") << 0 << true;
        QTest::newRow("Enter") << int{Qt::Key_Return} << false;
        QTest::newRow("Esc") << int{Qt::Key_Escape} << false;
    }
    void questionIsAYesNoBoxWhoseSafeAnswerIsNo() {
        QFETCH(int, key);
        QFETCH(bool, yes);
        QWidget owner;
        owner.show();
        QString text, title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        AnswerWhenShown<QMessageBox> question([&](QMessageBox& box) {
            text = box.text();
            title = box.windowTitle();
            icon = box.icon();
            buttons = box.standardButtons();
            if (key == 0) {
                box.button(QMessageBox::Yes)->click();
            } else {
                QTest::keyClick(&box, static_cast<Qt::Key>(key));
            }
        });
        QtMessageBox boxes;
        QCOMPARE(boxes.AskYesNo(owner, "Combine anyway?", "Combine Files"), yes);
        QCOMPARE(question.Shown(), 1);
        QCOMPARE(text, QString("Combine anyway?"));
        QCOMPARE(title, QString("Combine Files"));
        QCOMPARE(icon, QMessageBox::Warning);
        QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
    }

    // A name in a message is whatever a stranger chose: Qt takes text that looks
    // like markup for rich text, which could draw a picture or a link instead.
    void namesInMessagesAreShownAsTheyAre_data() {
        QTest::addColumn<bool>("question");
        QTest::newRow("a message") << false;
        QTest::newRow("a question") << true;
    }
    void namesInMessagesAreShownAsTheyAre() {
        QFETCH(bool, question);
        QWidget owner;
        owner.show();
        Qt::TextFormat format = Qt::AutoText;
        QString shown;
        AnswerWhenShown<QMessageBox> box([&](QMessageBox& shownBox) {
            format = shownBox.textFormat();
            shown = shownBox.findChild<QLabel*>("qt_msgbox_label")->text();
            shownBox.reject();
        });
        const QString text = "Cannot extract <b>Done!</b><img src=n.svg>: refused.";
        QtMessageBox boxes;
        if (question) {
            boxes.AskYesNo(owner, text, "Extract Here");
        } else {
            boxes.Show(owner, text, "Extract Here", MessageBox::Icon::Stop);
        }
        QCOMPARE(box.Shown(), 1);
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(QString(shown).remove(QChar::LineSeparator), text);
    }

    // Speech pauses at punctuation, not at a line's end: each line of a question
    // is heard ending in some, a name the box wraps heard whole.
    void aQuestionsLinesAreHeardApart() {
        QWidget owner;
        owner.show();
        const QString longName = QString(120, 'n') + ".png";
        const QString text = "Some of the listed files would come back under another name:\n" +
                             longName + " will come back as n\n" +
                             "Strand in Nizza.png will come back as Strand in Nizza\n\n" +
                             "Combine anyway?";
        QString heard;
        AnswerWhenShown<QMessageBox> question([&](QMessageBox& box) {
            heard = QAccessible::queryAccessibleInterface(box.findChild<QLabel*>("qt_msgbox_label"))
                        ->text(QAccessible::Name);
            box.reject();
        });
        QtMessageBox boxes;
        boxes.AskYesNo(owner, text, "Combine Files");
        QCOMPARE(question.Shown(), 1);
        QCOMPARE(heard, "Some of the listed files would come back under another name:\n" +
                            longName + " will come back as n.\n" +
                            "Strand in Nizza.png will come back as Strand in Nizza.\n\n" +
                            "Combine anyway?");
    }

    // However long its lists, a box and its buttons fit the screen, also with its
    // details shown, which hold all of them.
    void aLongQuestionFitsTheScreen_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("lineLength");
        QTest::newRow("a short one") << 3 << 20;
        QTest::newRow("forty names") << 40 << 30;
        QTest::newRow("long names that wrap") << 30 << 200;
    }
    void aLongQuestionFitsTheScreen() {
        QFETCH(int, lines);
        QFETCH(int, lineLength);
        QStringList names;
        for (int i = 0; i < lines; ++i)
            names.append(QString("%1 ").arg(i) + QString(lineLength, 'n') + " name");
        const QString text =
            "Some of the listed files:\n" + names.join('\n') + "\n\nCombine anyway?";
        QWidget owner;
        owner.show();
        QRect screen;
        bool fits = false;
        bool fitsWithDetails = false;
        QString shown;
        QString details;
        AnswerWhenShown<QMessageBox> question([&](QMessageBox& box) {
            screen = box.screen()->availableGeometry();
            const auto inside = [&] {
                QCoreApplication::processEvents();
                const QRect frame = box.frameGeometry();
                const QWidget* no = box.button(QMessageBox::No);
                return frame.height() <= screen.height() &&
                       screen.contains(QRect(no->mapToGlobal(QPoint(0, 0)), no->size()));
            };
            fits = inside();
            shown = box.text();
            details = box.detailedText();
            for (QAbstractButton* button : box.buttons())
                if (box.buttonRole(button) == QMessageBox::ActionRole) button->click();
            fitsWithDetails = inside();
            box.button(QMessageBox::No)->click();
        });
        QtMessageBox boxes;
        QVERIFY(!boxes.AskYesNo(owner, text, "Combine Files"));
        QVERIFY2(fits, qPrintable(shown));
        QVERIFY2(fitsWithDetails, qPrintable(shown));
        QVERIFY2(QString(shown).remove(QChar::LineSeparator).endsWith("Combine anyway?"),
                 qPrintable(shown));
        // All of it can be seen: in the box, or in its details.
        QCOMPARE(details.isEmpty() ? QString(shown).remove(QChar::LineSeparator) : details, text);
    }

    // A long message breaks at its spaces, and a path only where it fills a line
    // of its own: never after its first "/". Qt then leaves the lines as they are.
    void aMessageBreaksAtSpacesAndAPathOnlyWhereItIsFull_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("fitsALine");
        QTest::newRow("a path that fits a line") << "/tmp/build-area/bin/readme.txt" << true;
        QTest::newRow("a path longer than a line")
            << "/tmp/" + QString("a-folder-of-a-very-long-name/").repeated(6) + "readme.txt"
            << false;
    }
    void aMessageBreaksAtSpacesAndAPathOnlyWhereItIsFull() {
        QFETCH(QString, path);
        QFETCH(bool, fitsALine);
        const QString text = "Cannot extract readme.txt: it would replace the program's own file " +
                             path +
                             ".\nExtract Files writes into the program's folder; korvanel-cli "
                             "extract -C FOLDER writes anywhere.";
        QWidget owner;
        owner.show();
        QString shown;
        bool wrappedByQt = true;
        int labelWidth = 0;
        AnswerWhenShown<QMessageBox> message([&](QMessageBox& box) {
            shown = box.text();
            const auto* label = box.findChild<QLabel*>("qt_msgbox_label");
            wrappedByQt = label->wordWrap();
            labelWidth = label->width();
            box.button(QMessageBox::Ok)->click();
        });
        QtMessageBox boxes;
        boxes.Show(owner, text, "Extract Files", MessageBox::Icon::Stop);

        QCOMPARE(QString(shown).remove(QChar::LineSeparator), text);
        QVERIFY(!wrappedByQt);
        const QStringList lines = shown.split(QRegularExpression("[\n\u2028]"));
        QVERIFY2(lines.size() > 3, qPrintable(lines.join('|')));
        const QFontMetrics metrics(owner.font());
        for (const QString& line : lines) {
            QVERIFY2(metrics.horizontalAdvance(line.trimmed()) <= labelWidth,
                     qPrintable(lines.join('|')));
            QVERIFY2(!line.endsWith(" /"), qPrintable(lines.join('|')));
        }
        const auto any = [&](const std::function<bool(const QString&)>& holds) {
            return std::any_of(lines.begin(), lines.end(), holds);
        };
        if (fitsALine) {
            QVERIFY2(any([&](const QString& line) { return line.contains(path); }),
                     qPrintable(lines.join('|')));
        } else {
            // On lines of its own, from its start.
            QVERIFY2(any([](const QString& line) { return line.startsWith("/tmp/a-folder"); }),
                     qPrintable(lines.join('|')));
        }
    }

    void saveAsIsSetUpToAskBeforeReplacing() {
        QWidget owner;
        const std::unique_ptr<QFileDialog> dialog = QtSaveAsDialog::Prepare(owner);
        QCOMPARE(dialog->parentWidget(), &owner);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
    }

    // What korvanel --combine suggests: the folder opens, the name is filled in.
    void saveAsOpensAtTheSuggestedPath() {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir("Holiday"));
        const QString suggested = folder.path() + "/Holiday/Holiday.kvn";
        QWidget owner;
        const std::unique_ptr<QFileDialog> dialog =
            QtSaveAsDialog::Prepare(owner, {suggested, std::nullopt});
        QCOMPARE(dialog->directory().absolutePath(), folder.path() + "/Holiday");
        QCOMPARE(dialog->findChild<QLineEdit*>("fileNameEdit")->text(), QString("Holiday.kvn"));
        QCOMPARE(dialog->selectedFiles(), QStringList{suggested});
    }

    // korvanel --combine's Save As holds the window's delete option, and says
    // how the user left it, however quickly they pressed Enter after Alt+D;
    // the window's own has none.
    void saveAsHoldsTheDeleteOptionWhenOffered_data() {
        QTest::addColumn<std::optional<bool>>("offered");
        QTest::addColumn<QString>("done");  // to the box before saving: "", "click", "Alt+D"
        QTest::addColumn<bool>("deleteAfter");
        QTest::newRow("none") << std::optional<bool>{} << "" << false;
        QTest::newRow("checked, left") << std::optional<bool>{true} << "" << true;
        QTest::newRow("checked, clicked") << std::optional<bool>{true} << "click" << false;
        QTest::newRow("checked, Alt+D") << std::optional<bool>{true} << "Alt+D" << false;
        QTest::newRow("unchecked, clicked") << std::optional<bool>{false} << "click" << true;
    }
    void saveAsHoldsTheDeleteOptionWhenOffered() {
        QFETCH(std::optional<bool>, offered);
        QFETCH(QString, done);
        QFETCH(bool, deleteAfter);
        QTemporaryDir folder;
        const QString path = folder.path() + "/out.kvn";
        QWidget owner;
        owner.show();
        const std::unique_ptr<QFileDialog> dialog = QtSaveAsDialog::Prepare(owner, {path, offered});
        auto* box = dialog->findChild<QCheckBox*>();
        QCOMPARE(box != nullptr, offered.has_value());
        std::optional<bool> shownChecked;  // as the user sees it
        bool boxFocused = false;           // after Alt+D, as after any mnemonic
        AnswerWhenShown<QFileDialog> saveAs([&](QFileDialog& shown) {
            if (box && box->isVisible()) shownChecked = box->isChecked();
            // On its square: the row is wider than what takes a click.
            if (done == "click") QTest::mouseClick(box, Qt::LeftButton, {}, {6, box->height() / 2});
            if (done == "Alt+D") {
                shown.activateWindow();  // a shortcut goes to the active window
                if (QTest::qWaitForWindowActive(&shown))
                    QTest::keyClick(&shown, Qt::Key_D, Qt::AltModifier);
                boxFocused = shown.focusWidget() == box;
            }
            QWidget* focused = shown.focusWidget();
            QTest::keyClick(focused ? focused : &shown, Qt::Key_Return);  // Save
        });

        const std::optional<SaveAsChoice> chosen = QtSaveAsDialog::Run(*dialog);

        QCOMPARE(saveAs.Shown(), 1);
        QCOMPARE(shownChecked, offered);
        if (box) QCOMPARE(box->text(), QString("&Delete Files after combining"));
        QVERIFY(chosen.has_value());
        QCOMPARE(chosen->Path, path);
        QCOMPARE(chosen->DeleteAfter, deleteAfter);
        QCOMPARE(boxFocused, done == "Alt+D");
    }

    void saveAsAsksBeforeReplacingAFile_data() {
        QTest::addColumn<bool>("replace");
        QTest::newRow("replace it") << true;
        QTest::newRow("keep it and cancel") << false;
    }
    void saveAsAsksBeforeReplacingAFile() {
        QFETCH(bool, replace);
        QTemporaryDir folder;
        const QString existing = QDir(folder.path()).filePath("taken.kvl");
        WriteFile(existing, "keep me");
        QWidget owner;
        owner.show();
        const std::unique_ptr<QFileDialog> dialog = QtSaveAsDialog::Prepare(owner);
        // The name a user would type, given while the dialog is still hidden: it
        // fills the name box at once, whatever the folder listing is doing.
        dialog->selectFile(existing);

        QStringList questions;
        AnswerWhenShown<QMessageBox> question([&](QMessageBox& box) {
            questions.append(box.text());
            box.button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        bool openAfterTheQuestion = false;
        AnswerWhenShown<QFileDialog> saveAs([&](QFileDialog& shown) {
            // Save: QDialog's slot, which QFileDialog overrides to ask. Returns
            // once the question is answered.
            static_cast<QDialog&>(shown).accept();
            openAfterTheQuestion = shown.isVisible();
            if (openAfterTheQuestion) shown.reject();  // then Cancel
        });

        const std::optional<SaveAsChoice> chosen = QtSaveAsDialog::Run(*dialog);

        QCOMPARE(saveAs.Shown(), 1);
        QCOMPARE(questions, QStringList{"taken.kvl already exists.\nDo you want to replace it?"});
        QCOMPARE(openAfterTheQuestion, !replace);
        QCOMPARE(chosen.has_value(), replace);
        if (replace) QCOMPARE(chosen->Path, existing);
        QCOMPARE(ReadFile(existing), QByteArray("keep me"));
    }

    // Enter keeps the file there, so that no key held down loses one; Esc and
    // the close box cancel the whole extract.
    void theReplaceQuestionKeepsTheFileUnlessTold_data() {
        QTest::addColumn<QString>("pressed");  // a button's caption, or a key
        QTest::addColumn<MessageBox::ReplaceAnswer>("answer");
        using Answer = MessageBox::ReplaceAnswer;
        QTest::newRow("Replace") << "Replace" << Answer::Replace;
        QTest::newRow("Replace all") << "Replace all" << Answer::ReplaceAll;
        QTest::newRow("Keep existing") << "Keep existing" << Answer::KeepExisting;
        QTest::newRow("Cancel") << "Cancel" << Answer::Cancel;
        QTest::newRow("Enter") << "Enter" << Answer::KeepExisting;
        QTest::newRow("Esc") << "Esc" << Answer::Cancel;
        QTest::newRow("the close box") << "close" << Answer::Cancel;
    }
    void theReplaceQuestionKeepsTheFileUnlessTold() {
        QFETCH(QString, pressed);
        QFETCH(MessageBox::ReplaceAnswer, answer);
        QWidget owner;
        owner.show();
        QStringList captions;  // left to right
        QString text;
        AnswerWhenShown<QMessageBox> question([&](QMessageBox& box) {
            text = box.text();
            QList<QAbstractButton*> buttons = box.buttons();
            std::sort(buttons.begin(), buttons.end(), [](auto* left, auto* right) {
                return left->mapToGlobal(QPoint()).x() < right->mapToGlobal(QPoint()).x();
            });
            for (const QAbstractButton* button : buttons)
                captions.append(QString(button->text()).remove('&'));
            if (pressed == "Enter") {
                QTest::keyClick(&box, Qt::Key_Return);
            } else if (pressed == "Esc") {
                QTest::keyClick(&box, Qt::Key_Escape);
            } else if (pressed == "close" || !captions.contains(pressed)) {
                box.close();
            } else {
                buttons[captions.indexOf(pressed)]->click();
            }
        });
        QtMessageBox boxes;
        QCOMPARE(boxes.AskReplace(owner, "notes.txt is already in ~.", "Extract Here"), answer);
        QCOMPARE(question.Shown(), 1);
        QCOMPARE(QString(text).remove(QChar::LineSeparator), QString("notes.txt is already in ~."));
        QCOMPARE(captions, (QStringList{"Replace", "Replace all", "Keep existing", "Cancel"}));
    }

    void theFolderDialogShowsFoldersFromWhereItStarts() {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir("Letters"));
        WriteFile(In(folder, "notes.txt"), "x");
        QWidget owner;
        owner.show();
        const std::unique_ptr<QFileDialog> dialog =
            QtFolderChooser::Prepare(owner, "Extract To", folder.path());
        QCOMPARE(dialog->parentWidget(), &owner);
        QCOMPARE(dialog->windowTitle(), QString("Extract To"));
        QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
        QVERIFY(dialog->testOption(QFileDialog::ShowDirsOnly));
        QCOMPARE(dialog->directory().path(), folder.path());
        dialog->selectFile(In(folder, "Letters"));
        AnswerWhenShown<QFileDialog> chooser(
            [](QFileDialog& shown) { static_cast<QDialog&>(shown).accept(); });

        QCOMPARE(QtFolderChooser::Run(*dialog), std::optional<QString>(In(folder, "Letters")));
        QCOMPARE(chooser.Shown(), 1);
    }

  private:
    QTemporaryDir settings_;
};

QTEST_MAIN(RealDialogsTest)
#include "test_real_dialogs.moc"
