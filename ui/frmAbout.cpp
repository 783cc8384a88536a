/*
 * Builds the About window in code from measurements in twips, turned into pixels for the screen's
 * logical DPI. The constructor sets the window's look first, then adds the logo, the line and the
 * labels, and centres the window last. Its first showing does the work that needs a native window:
 * keeping it out of the task bar and following changes of screen.
 */
#include "frmAbout.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include "AboutLogo.h"
#include "CenterForm.h"
#include "ClassicFont.h"
#include "ProgramIcon.h"
#include "TaskBarHidden.h"
#include "Twips.h"
#include "controls/AccessibleRole.h"
#include "controls/CloseOnEscape.h"

namespace {

// A twip is 1/1440 inch, so at 96 DPI a pixel is 15 twips and the client area comes to 490 by 206
// pixels.
constexpr int ClientWidthTwips = 7350;
constexpr int ClientHeightTwips = 3090;

struct LabelLayout {
    const char* name;
    const char* text;
    int left, top, width, height;  // twips
    Qt::Alignment alignment;
};

constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignTop;
constexpr Qt::Alignment Centred = Qt::AlignHCenter | Qt::AlignTop;

constexpr LabelLayout Title = {"Label1", "Korvanel 1.0", 3765, 240, 3735, 855, Centred};

constexpr LabelLayout Credits[] = {
    {"Label2", "Made by the Korvanel developers", 4095, 1200, 3135, 255, Left},
    {"Label3", "© 2026, free under the MIT License", 4080, 1440, 3615, 495, Left},
    {"Label4", "Contact: README.md in the source", 4080, 1680, 3135, 495, Left},
    {"Label5", "No web site: its source is its home", 4080, 1920, 3855, 495, Left},
    {"Label6", "Thank you for using Korvanel!", 4080, 2400, 3135, 375, Centred},
};

QFont TitleFont() {
    QFont font = ClassicFont(18);
    font.setBold(true);
    font.setUnderline(true);
    return font;
}

QLabel* AddPicture(QWidget& form, double dpi) {
    auto* picture = new QLabel(&form);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setAccessibleName(QStringLiteral("Korvanel logo: three files going into one"));
    picture->setPixmap(AboutLogo(form.devicePixelRatioF()));
    picture->move(Twips::ToPixels(240, dpi), Twips::ToPixels(240, dpi));
    // A plain child without a layout gets no size from its pixmap, so it is given its size hint
    // here.
    picture->resize(picture->sizeHint());
    return picture;
}

void AddLine(QWidget& form, double dpi) {
    auto* line = new QFrame(&form);
    line->setObjectName(QStringLiteral("Line1"));
    SetAccessibleRole(*line, QAccessible::Separator);
    line->setAccessibleName(QStringLiteral("Line between the logo and the credits"));
    line->setFrameStyle(QFrame::VLine | QFrame::Plain);
    line->setLineWidth(1);
    const int top = Twips::ToPixels(120, dpi);
    // The height counts both end pixels: at 96 DPI the line runs from 8 to 192, which makes 192 -
    // 8 + 1 = 185.
    line->setGeometry(Twips::ToPixels(3600, dpi), top, 1, Twips::ToPixels(2880, dpi) - top + 1);
}

QLabel* AddLabel(QWidget& form, const LabelLayout& layout, double dpi) {
    auto* label = new QLabel(QString::fromUtf8(layout.text), &form);
    label->setObjectName(QString::fromLatin1(layout.name));
    label->setAlignment(layout.alignment);
    label->setGeometry(Twips::ToPixels(layout.left, layout.top, layout.width, layout.height, dpi));
    return label;
}

}  // namespace

frmAbout::frmAbout(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    // Qt leaves a tool window out of deciding when the program ends; this one counts.
    setAttribute(Qt::WA_QuitOnClose, true);
    SetAccessibleRole(*this, QAccessible::Dialog);
    setWindowTitle(QStringLiteral("About Dalvorin"));
    setWindowIconText(windowTitle());
    // Orca reads a dialog's labels of fewer than three words only as its description.
    setAccessibleDescription(QString::fromUtf8(Title.text));
    setWindowIcon(ProgramIcon());
    CloseOnEscape(*this);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    setFont(ClassicFont(8));

    const double dpi = Twips::LogicalDpi(*this);
    setFixedSize(Twips::ToPixels(ClientWidthTwips, dpi), Twips::ToPixels(ClientHeightTwips, dpi));
    picture_ = AddPicture(*this, dpi);
    AddLine(*this, dpi);
    // The title's own font overrides the 8 point one that the credits take from the form.
    AddLabel(*this, Title, dpi)->setFont(TitleFont());
    for (const LabelLayout& layout : Credits) AddLabel(*this, layout, dpi);
    // Comes after setFixedSize, so that the window has its final size when it is centred.
    Form_Load();
}

void frmAbout::Form_Load() { CenterForm(*this); }

void frmAbout::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window can be shown again after hiding; without this guard each showing would connect
    // screenChanged once more. The connection waits until now because windowHandle() is null
    // before the native window exists.
    if (shownBefore_) return;
    shownBefore_ = true;
    KeepOutOfTaskBar(*this);
    // Moved to a screen of another scale, the window draws its logo anew for it.
    connect(windowHandle(), &QWindow::screenChanged, this,
            [this] { picture_->setPixmap(AboutLogo(devicePixelRatioF())); });
}
