/*
 * Converts between twips and pixels at a given logical dpi, with 96 assumed for a widget that has
 * no screen. At 96 dpi a pixel is 15 twips.
 */
#include "Twips.h"

#include <QScreen>
#include <QWidget>
#include <cmath>

namespace Twips {

double LogicalDpi(const QWidget& widget) {
    const QScreen* screen = widget.screen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

int ToPixels(double twips, double logicalDpi) {
    return static_cast<int>(std::lround(twips * logicalDpi / PerInch));
}

double FromPixels(int pixels, double logicalDpi) { return pixels * PerInch / logicalDpi; }

// Each value is rounded by itself, so edges can shift by a pixel: at 96 dpi, left 8 and width 8
// give 1 and 1, though 16 twips round to 1.
QRect ToPixels(int left, int top, int width, int height, double logicalDpi) {
    return {ToPixels(left, logicalDpi), ToPixels(top, logicalDpi), ToPixels(width, logicalDpi),
            ToPixels(height, logicalDpi)};
}

}  // namespace Twips
