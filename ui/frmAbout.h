// The About window: product name, version and credits.
#pragma once

#include <QWidget>

class frmAbout : public QWidget {
    Q_OBJECT
  public:
    explicit frmAbout(QWidget* parent = nullptr);

  public slots:
    void Form_Load();
};
