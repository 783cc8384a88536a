// Rows no wider than their list, so that a name too long for it is cut with
// "…" where the list ends, rather than widening the rows behind a scroll bar.
#pragma once

#include "FocusFrameDelegate.h"

class QAbstractItemView;

class FittedRowDelegate : public FocusFrameDelegate {
  public:
    // Becomes View's delegate, and measures its rows anew whenever the width
    // left for them changes, as when a scroll bar appears after the first show.
    explicit FittedRowDelegate(QAbstractItemView& view);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QAbstractItemView& view_;
};
