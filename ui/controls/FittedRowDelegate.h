// Rows no wider than their list, so that a name too long for it is cut with
// "…" where the list ends, rather than widening the rows behind a scroll bar.
#pragma once

#include "FocusFrameDelegate.h"

class FittedRowDelegate : public FocusFrameDelegate {
  public:
    using FocusFrameDelegate::FocusFrameDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
