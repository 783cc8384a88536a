#include "ClassicFont.h"

#include <QFontDatabase>
#include <QStringList>

QFont ClassicFont(double pointSize) {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"),
                      QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    return font;
}
