// Qt starts threads of its own while it opens the window: to read the display,
// to reach the session bus. When one cannot start, Qt only warns, and the
// program would go on running with no window. From before the application is
// made until its main window first paints, such a warning ends the program
// with a message on stderr and exit status 1 instead.
#pragma once

#include <QObject>

class QWidget;

class WindowStartWatch : public QObject {
  public:
    WindowStartWatch();
    ~WindowStartWatch() override;
    WindowStartWatch(const WindowStartWatch&) = delete;
    WindowStartWatch& operator=(const WindowStartWatch&) = delete;

    // The watch ends once window has painted.
    void EndOnceShown(QWidget& window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void End();

    bool watching_ = true;
};
