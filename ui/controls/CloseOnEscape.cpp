#include "CloseOnEscape.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

// Sees Esc once no control of the window has taken it: a text box passes it on.
class EscapeCloses : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        static_cast<QWidget*>(watched)->close();
        return true;
    }
};

}  // namespace

void CloseOnEscape(QWidget& window) { window.installEventFilter(new EscapeCloses(&window)); }
