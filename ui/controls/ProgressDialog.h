// What a long command shows while it runs: the file it is at, a bar by bytes,
// and Cancel. Modal for the window it belongs to.
#pragma once

#include <QDialog>
#include <QString>

#include "modBinary.h"

class QLabel;
class QProgressBar;
class QPushButton;

class ProgressDialog : public QDialog {
    Q_OBJECT
  public:
    // verb starts the label: "Combining report.txt (3 of 8)"; a combine's
    // deleting of its sources shows as "Deleting report.txt (3 of 8)".
    ProgressDialog(QWidget& owner, const QString& title, const QString& verb);

    void ShowProgress(const modBinary::Progress& now);

  signals:
    // Cancel, Esc or the close box; the dialog stays until its owner ends it.
    void cancelRequested();

  public slots:
    void reject() override;

  private:
    QString StatusText(const modBinary::Progress& now) const;

    QString verb_;
    QLabel* status_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
