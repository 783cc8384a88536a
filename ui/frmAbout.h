// The About window: product name, version and credits.
#pragma once

#include <QWidget>

class QLabel;

class frmAbout : public QWidget {
    Q_OBJECT
  public:
    explicit frmAbout(QWidget* parent = nullptr);

  public slots:
    void Form_Load();

  protected:
    // The first shows the window as a tool of the main one: out of the task bar.
    void showEvent(QShowEvent* event) override;

  private:
    QLabel* picture_ = nullptr;
    bool shownBefore_ = false;
};
