#include "frmHelp.h"

#include <QDir>
#include <QScrollBar>
#include <utility>

#include "CenterForm.h"
#include "ClassicFont.h"
#include "ProgramIcon.h"
#include "Twips.h"
#include "controls/AccessibleRole.h"
#include "controls/CloseOnEscape.h"
#include "controls/RichTextBox.h"

namespace {

// Twips are 1/1440 inch, so at 96 dpi this width comes to 7455 * 96 / 1440 = 497 pixels.
constexpr int ClientWidthTwips = 7455;
constexpr int ClientHeightTwips = 7215;

QString UnreadableGuideText(const QString& path, const QString& reason) {
    // Both values go into one arg call, so a path that itself contains "%2" is not filled in with
    // the reason.
    return QStringLiteral("The user guide cannot be shown because %1 could not be read (%2).")
        .arg(QDir::toNativeSeparators(path), reason);
}

}  // namespace

QString GuidePath(const QString& programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("readme.txt"));
}

frmHelp::frmHelp(QString programFolder, QWidget* parent)
    : QWidget(parent),
      programFolder_(std::move(programFolder)),
      rtbHelpText(new RichTextBox(this)) {
    SetAccessibleRole(*this, QAccessible::Window);
    setWindowTitle(QStringLiteral("Korvanel Help"));
    setWindowIconText(windowTitle());
    setWindowIcon(ProgramIcon());
    CloseOnEscape(*this);
    const double dpi = Twips::LogicalDpi(*this);
    resize(Twips::ToPixels(ClientWidthTwips, dpi), Twips::ToPixels(ClientHeightTwips, dpi));
    // No layout: the box keeps its first size when the window is resized.
    rtbHelpText->setObjectName(QStringLiteral("rtbHelpText"));
    rtbHelpText->setAccessibleName(QStringLiteral("User guide"));
    rtbHelpText->setAccessibleDescription(
        QStringLiteral("The text of readme.txt beside the program, to read, not to change"));
    rtbHelpText->verticalScrollBar()->setAccessibleName(QStringLiteral("Place in the guide"));
    rtbHelpText->horizontalScrollBar()->setAccessibleName(QStringLiteral("Place along the line"));
    rtbHelpText->setGeometry(Twips::ToPixels(0, 0, ClientWidthTwips, ClientHeightTwips, dpi));
    rtbHelpText->setFont(ClassicFont(12));
    Form_Load();
}

void frmHelp::Form_Load() {
    const QString path = GuidePath(programFolder_);
    // LoadFile's result tests true only on failure, and then holds the reason.
    if (const auto reason = rtbHelpText->LoadFile(path)) {
        rtbHelpText->setPlainText(UnreadableGuideText(path, *reason));
    }
    CenterForm(*this);
}
