// The style of a menu bar and its menus: the letters that Alt opens them by
// are underlined only while Alt is held, or a menu opened by one is open; the
// captions otherwise read as they always have.
#pragma once

#include <QProxyStyle>

class MnemonicStyle : public QProxyStyle {
  public:
    MnemonicStyle();

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowMnemonics(bool shown);

    bool shown_ = false;
};
