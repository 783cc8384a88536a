// Centres a window on its screen; every window does this when it loads.
#pragma once

class QWidget;

// The left (or top) edge, in twips, that centres a window of the given outer
// size: the difference rounded half to even, then halved toward zero. Negative
// when the window is larger than the screen.
int CenteredEdgeTwips(double screenTwips, double windowTwips);

// By the outer size, frame included; a window not framed yet moves again once
// the window manager has framed it.
void CenterForm(QWidget& form);
