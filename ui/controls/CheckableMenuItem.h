// A menu item that a screen reader hears as checked or not checked, whichever
// it is. Qt 6.4 tells it checkable, but its AT-SPI bridge drops that state, and
// Orca then names the state of a plain menu item only while it is checked.
#pragma once

class QAction;

// Call before anything asks for the item's accessible interface: the interface
// made first is kept.
void HearCheckedOrNot(QAction& item);
