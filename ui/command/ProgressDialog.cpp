#include "ProgressDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

constexpr int BarSteps = 1000;
constexpr int StatusWidthInCharacters = 60;
constexpr std::chrono::milliseconds ShownFor{100};

// Deleting is counted by files, which take no time by their size.
int BarValue(const modBinary::Progress& now) {
    if (now.Deleting)
        return static_cast<int>(now.EntryIndex * BarSteps /
                                std::max<std::size_t>(now.EntryCount, 1));
    if (now.TotalBytes <= 0) return 0;
    return static_cast<int>(now.BytesDone * BarSteps / now.TotalBytes);
}

}  // namespace

ProgressDialog::ProgressDialog(QWidget& owner, const QString& title, const QString& verb,
                               Clock clock)
    : QDialog(&owner), verb_(verb), clock_(std::move(clock)) {
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    status_ = new QLabel(verb, this);
    status_->setObjectName("lblStatus");
    // It names entries of a combined file, which may look like markup.
    status_->setTextFormat(Qt::PlainText);
    // At least so wide, and as wide as the dialog; a longer text never widens it.
    status_->setMinimumWidth(status_->fontMetrics().averageCharWidth() * StatusWidthInCharacters);
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar_ = new QProgressBar(this);
    bar_->setObjectName("barBytes");
    bar_->setAccessibleName("Progress");
    bar_->setRange(0, BarSteps);
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("cmdCancel");
    connect(cancel_, &QPushButton::clicked, this, &ProgressDialog::reject);
    pendingTimer_.setSingleShot(true);
    pendingTimer_.setTimerType(Qt::PreciseTimer);
    connect(&pendingTimer_, &QTimer::timeout, this, &ProgressDialog::ShowPending);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_);
    layout->addWidget(bar_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->activate();  // the label's width is known before the first text is fitted to it
}

void ProgressDialog::ShowProgress(const ShownProgress& shown) {
    pending_ = shown;
    const auto sinceShown = lastShown_ ? clock_() - *lastShown_ : ShownFor;
    if (sinceShown >= ShownFor) {
        ShowPending();
    } else if (!pendingTimer_.isActive()) {
        pendingTimer_.start(std::chrono::ceil<std::chrono::milliseconds>(ShownFor - sinceShown));
    }
}

void ProgressDialog::ShowPending() {
    pendingTimer_.stop();
    lastShown_ = clock_();
    status_->setText(StatusText(pending_));
    bar_->setValue(BarValue(pending_.Now));
}

// Deleting counts the file it is at; the others count the files finished, since
// several may be written at once. A name is cut only when the line is full, and
// then at its end, so that it reads from its start.
QString ProgressDialog::StatusText(const ShownProgress& shown) const {
    const modBinary::Progress& now = shown.Now;
    const QString verb = now.Deleting ? QStringLiteral("Deleting") : verb_;
    if (now.EntryCount == 0) return verb;
    const QString count =
        now.Deleting ? QString(" (%1 of %2)").arg(now.EntryIndex + 1).arg(now.EntryCount)
                     : QString(" (%1 of %2 done)").arg(shown.EntriesDone).arg(now.EntryCount);
    const QFontMetrics metrics = status_->fontMetrics();
    const int room =
        status_->contentsRect().width() - metrics.horizontalAdvance(verb + ' ' + count);
    const QString name = QString::fromStdString(now.EntryName);
    return verb + ' ' + metrics.elidedText(name, Qt::ElideRight, room) + count;
}

// The command stops at its next check, within a moment; until then the dialog
// stays, so that the window is not used while files are still being written.
void ProgressDialog::reject() {
    cancel_->setEnabled(false);
    emit cancelRequested();
}
