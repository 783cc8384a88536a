#include "AboutLogo.h"

namespace {

// The build draws the SVG at this many times its own size, for Qt builds without QtSvg.
constexpr int DrawnScale = 3;

}  // namespace

QPixmap AboutLogo(qreal devicePixelRatio) {
    const QPixmap drawn(QStringLiteral(":/korvanel/logo-drawn.png"));
    QPixmap logo = drawn.scaled(drawn.size() * devicePixelRatio / DrawnScale, Qt::KeepAspectRatio,
                                Qt::SmoothTransformation);
    logo.setDevicePixelRatio(devicePixelRatio);
    return logo;
}
