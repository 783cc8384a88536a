/*
 * Owns each test's folders through pointers, so one handed out stays valid while more folders are
 * added.
 */
#include "WindowTestCase.h"

QTemporaryDir* WindowTestCase::NewFolder() {
    return folders_.emplace_back(std::make_unique<QTemporaryDir>()).get();
}

void WindowTestCase::OpenWindow(const QTemporaryDir& programFolder) {
    harness_ = std::make_unique<MainWindowHarness>(programFolder.path());
}

void WindowTestCase::CloseWindow() {
    harness_.reset();
    folders_.clear();
}
