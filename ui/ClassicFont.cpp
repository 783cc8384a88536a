#include "ClassicFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>

namespace {

// MS Sans Serif's letters average 6 pixels across at its 11-pixel size (8.25
// points on a 96-dpi screen): the dialog base unit the classic layouts were
// measured in. A stand-in keeps that size for its height and is narrowed to
// the same share of it, so that every caption has the room it was given.
constexpr double ClassicLetterWidthPerPixelSize = 6.0 / 11.0;

double AverageLetterWidth(const QFont& font) {
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return QFontMetricsF(font).horizontalAdvance(letters) / letters.size();
}

}  // namespace

QFont ClassicFont(double pointSize) {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"),
                      QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    const QFontInfo standIn(font);
    if (standIn.family() == QStringLiteral("MS Sans Serif")) return font;
    const double classic = ClassicLetterWidthPerPixelSize * standIn.pixelSize();
    const double actual = AverageLetterWidth(font);
    if (actual > classic) font.setStretch(static_cast<int>(100 * classic / actual));
    return font;
}
