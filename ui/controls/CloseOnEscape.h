// Esc closes a window that has no buttons, as it closes a dialog.
#pragma once

class QWidget;

void CloseOnEscape(QWidget& window);
