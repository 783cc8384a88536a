#include "CenterForm.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "Twips.h"

namespace {

void MoveToCentre(QWidget& form) {
    const QScreen* screen = form.screen();
    if (!screen) return;
    const double dpi = Twips::LogicalDpi(form);
    const QRect area = screen->geometry();
    const QSize outer = form.frameGeometry().size();
    const int left = CenteredEdgeTwips(Twips::FromPixels(area.width(), dpi),
                                       Twips::FromPixels(outer.width(), dpi));
    const int top = CenteredEdgeTwips(Twips::FromPixels(area.height(), dpi),
                                      Twips::FromPixels(outer.height(), dpi));
    form.move(area.left() + Twips::ToPixels(left, dpi), area.top() + Twips::ToPixels(top, dpi));
}

bool IsFramed(const QWidget& form) { return form.frameGeometry().size() != form.size(); }

// A window manager adds its frame only once the window is shown; the window
// moves once more as soon as its outer size is known. Without a window manager
// there is no frame, and the inner size was the outer one.
class CentreOnceFramed : public QObject {
  public:
    explicit CentreOnceFramed(QWidget& form) : QObject(&form), form_(form) {
        form.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const bool geometryKnown = event->type() == QEvent::Move ||
                                   event->type() == QEvent::Resize || event->type() == QEvent::Show;
        if (geometryKnown && IsFramed(form_)) {
            MoveToCentre(form_);
            deleteLater();
            form_.removeEventFilter(this);
        }
        return false;
    }

  private:
    QWidget& form_;
};

}  // namespace

int CenteredEdgeTwips(double screenTwips, double windowTwips) {
    // rint rounds half to even in the default rounding mode; integer division truncates.
    return static_cast<int>(std::rint(screenTwips - windowTwips)) / 2;
}

void CenterForm(QWidget& form) {
    MoveToCentre(form);
    if (!IsFramed(form)) new CentreOnceFramed(form);
}
