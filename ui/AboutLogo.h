// The About window's logo: three files going into one.
#pragma once

#include <QPixmap>

// At its own size in logical pixels, drawn for as many device pixels as the screen has.
QPixmap AboutLogo(qreal devicePixelRatio);
