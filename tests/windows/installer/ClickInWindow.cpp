// click_in_window TITLE LEFT TOP: waits for the top-level window of that title,
// then clicks the place LEFT, TOP (twips) of its client area below the menu bar,
// as a user's mouse would. click_in_window TITLE close: asks it to close, as
// its close box does. Exits 1 when no such window came within a minute.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr int TwipsPerInch = 1440;
// The main window's client area below its menu bar, in twips.
constexpr int FormClientHeightTwips = 3465;

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The window once it is shown and has stopped moving: it centres itself by its
// frame, which it knows only once shown. Settled when five looks in a row, 0.1 s
// apart, find it in the same place.
HWND WaitForWindow(const wchar_t* title) {
    RECT last{};
    int same = 0;
    for (int tries = 0; tries < 600; ++tries, Sleep(100)) {
        const HWND window = FindWindowW(nullptr, title);
        RECT now{};
        if (!window || !IsWindowVisible(window) || !GetWindowRect(window, &now)) continue;
        same = SameRect(now, last) ? same + 1 : 0;
        last = now;
        if (same == 5) return window;
    }
    return nullptr;
}

void ClickAt(POINT point) {
    SetCursorPos(point.x, point.y);
    INPUT clicks[2] = {};
    clicks[0].type = clicks[1].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, clicks, sizeof(INPUT));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3 && argc != 4) {
        std::fputs("usage: click_in_window TITLE LEFT TOP | click_in_window TITLE close\n", stderr);
        return 2;
    }
    const HWND window = WaitForWindow(argv[1]);
    if (!window) {
        std::fprintf(stderr, "click_in_window: no window %ls\n", argv[1]);
        return 1;
    }
    if (argc == 3) {
        PostMessageW(window, WM_CLOSE, 0, 0);
        return 0;
    }
    SetForegroundWindow(window);
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    const auto pixels = [dpi](int twips) { return MulDiv(twips, dpi, TwipsPerInch); };
    RECT client{};
    GetClientRect(window, &client);
    const int menuBar = client.bottom - pixels(FormClientHeightTwips);
    POINT point{pixels(std::wcstol(argv[2], nullptr, 10)),
                menuBar + pixels(std::wcstol(argv[3], nullptr, 10))};
    ClientToScreen(window, &point);
    ClickAt(point);
    return 0;
}
