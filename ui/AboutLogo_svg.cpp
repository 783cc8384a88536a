#include <QPainter>
#include <QSvgRenderer>

#include "AboutLogo.h"

QPixmap AboutLogo(qreal devicePixelRatio) {
    QSvgRenderer renderer(QStringLiteral(":/korvanel/logo.svg"));
    QPixmap logo(renderer.defaultSize() * devicePixelRatio);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    renderer.render(&painter);
    painter.end();
    logo.setDevicePixelRatio(devicePixelRatio);
    return logo;
}
