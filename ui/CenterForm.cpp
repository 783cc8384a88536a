#include "CenterForm.h"

#include <QScreen>
#include <QWidget>
#include <cmath>

#include "Twips.h"

int CenteredEdgeTwips(double screenTwips, double windowTwips) {
    // rint rounds half to even in the default rounding mode; integer division truncates.
    return static_cast<int>(std::rint(screenTwips - windowTwips)) / 2;
}

void CenterForm(QWidget& form) {
    const QScreen* screen = form.screen();
    if (!screen) return;
    const double dpi = Twips::LogicalDpi(form);
    const QRect area = screen->geometry();
    const QSize outer = form.frameGeometry().size();
    const int left = CenteredEdgeTwips(Twips::FromPixels(area.width(), dpi),
                                       Twips::FromPixels(outer.width(), dpi));
    const int top = CenteredEdgeTwips(Twips::FromPixels(area.height(), dpi),
                                      Twips::FromPixels(outer.height(), dpi));
    form.move(area.left() + Twips::ToPixels(left, dpi), area.top() + Twips::ToPixels(top, dpi));
}
