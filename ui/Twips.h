// Window geometry is designed in twips (1/1440 inch); the screen counts pixels.
#pragma once

#include <QRect>

class QWidget;

namespace Twips {

inline constexpr double PerInch = 1440.0;

// Logical dots per inch of the screen the widget is on (96 on most desktops).
double LogicalDpi(const QWidget& widget);

int ToPixels(double twips, double logicalDpi);
double FromPixels(int pixels, double logicalDpi);
QRect ToPixels(int left, int top, int width, int height, double logicalDpi);

}  // namespace Twips
