// What the window's test classes share: fresh folders for each test and a
// window whose program lives in one of them. A test class derives from it,
// calls OpenWindow in its init() and CloseWindow in its cleanup().
#pragma once

#include <QObject>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "MainWindowHarness.h"

class WindowTestCase : public QObject {
  protected:
    // A fresh folder that lasts until CloseWindow.
    QTemporaryDir* NewFolder();
    void OpenWindow(const QTemporaryDir& programFolder);
    // The window first, so that nothing it holds outlives the folders.
    void CloseWindow();

    std::unique_ptr<MainWindowHarness> harness_;

  private:
    std::vector<std::unique_ptr<QTemporaryDir>> folders_;
};
