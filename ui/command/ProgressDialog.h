// What a long command shows while it runs: the file it is at, a bar by bytes,
// and Cancel. Modal for the window it belongs to. It changes at most ten times
// a second, however often the command reports, so that it can be read and a
// screen reader is not flooded.
#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

#include "ProgressSummary.h"

class QLabel;
class QProgressBar;
class QPushButton;

class ProgressDialog : public QDialog {
    Q_OBJECT
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // verb starts the label: "Extracting report.txt (3 of 8 done)"; a combine's
    // deleting of its sources shows as "Deleting report.txt (3 of 8)".
    ProgressDialog(QWidget& owner, const QString& title, const QString& verb,
                   Clock clock = std::chrono::steady_clock::now);

    // Shown at once, or when a tenth of a second has passed since the last change.
    void ShowProgress(const ShownProgress& shown);

  signals:
    // Cancel, Esc or the close box; the dialog stays until its owner ends it.
    void cancelRequested();

  public slots:
    void reject() override;

  private:
    void ShowPending();
    QString StatusText(const ShownProgress& shown) const;

    QString verb_;
    Clock clock_;
    std::optional<std::chrono::steady_clock::time_point> lastShown_;
    ShownProgress pending_;
    QTimer pendingTimer_;
    QLabel* status_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
