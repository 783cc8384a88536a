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
    void showEvent(QShowEvent* event) override;

  private:
    QLabel* picture_ = nullptr;
    bool followsScreen_ = false;
};
