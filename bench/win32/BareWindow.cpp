// The floor that the system sets: the same window as naslednik.exe's, built
// the plainest way (standard controls, the same colours and font, a stock
// button, empty text boxes), so that the benchmark shows what the program adds
// to it under the same Wine.
#include <windows.h>

namespace {

// wWinMain fills these before the window is shown, and windowProc reads them to tell which control
// is asking for its colours.
HBRUSH labelBrush;
HBRUSH boxBrush;
HWND label;
HWND boxes[4];

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Check boxes and read-only edit controls send this message as well as static text, so the
    // sender's handle decides. The text boxes match nothing and get the default colours.
    case WM_CTLCOLORSTATIC: {
        const auto control = reinterpret_cast<HWND>(lParam);
        const auto dc = reinterpret_cast<HDC>(wParam);
        if (control == label) {
            // This colours the cells behind the text and the returned brush fills the rest, so
            // both must use the same colour.
            SetBkColor(dc, RGB(0xFF, 0xC0, 0x80));
            return reinterpret_cast<LRESULT>(labelBrush);
        }
        for (HWND box : boxes)
            if (control == box) {
                SetBkColor(dc, RGB(0x80, 0xFF, 0x80));
                return reinterpret_cast<LRESULT>(boxBrush);
            }
        break;
    }
    case WM_DESTROY:
        // Makes GetMessageW return 0, which ends the message loop.
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    labelBrush = CreateSolidBrush(RGB(0xFF, 0xC0, 0x80));
    boxBrush = CreateSolidBrush(RGB(0x80, 0xFF, 0x80));
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hbrBackground = CreateSolidBrush(RGB(0xC0, 0xC0, 0xFF));
    wc.lpszClassName = L"BareWindow";
    RegisterClassExW(&wc);

    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // Created hidden and with no size, because the DPI that scales everything is read from the
    // window itself.
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"bare window", style, 0, 0, 0, 0, nullptr,
                                nullptr, instance, nullptr);
    const UINT dpi = GetDpiForWindow(hwnd);
    const auto px = [dpi](int v) { return MulDiv(v, static_cast<int>(dpi), 96); };
    // A negative height asks for character height rather than cell height: 12 points at 96 DPI
    // give -16.
    HFONT font = CreateFontW(-MulDiv(12, static_cast<int>(dpi), 72), 0, 0, 0, FW_NORMAL, FALSE,
                             FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_ROMAN, L"Times New Roman");
    // Takes positions and sizes in 96 DPI units and scales them with px; at 120 DPI a width of 97
    // becomes 121.
    const auto make = [&](const wchar_t *cls, const wchar_t *text, DWORD controlStyle, int x, int y,
                          int w, int h, DWORD exStyle = 0) {
        HWND c = CreateWindowExW(exStyle, cls, text, WS_CHILD | controlStyle, px(x), px(y), px(w),
                                 px(h), hwnd, nullptr, instance, nullptr);
        SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        return c;
    };
    const DWORD textStyle = WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY;
    make(L"EDIT", L"", WS_VISIBLE | textStyle, 8, 176, 449, 161, WS_EX_CLIENTEDGE);
    // Without WS_VISIBLE this box exists but stays hidden when the parent is shown.
    make(L"EDIT", L"", textStyle, 40, 216, 449, 121, WS_EX_CLIENTEDGE);
    label = make(L"STATIC", L"Биология - наследник от смесени раси",
                 WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, 64, 0, 305, 25);
    const wchar_t *captions[] = {L"европеидна раса", L"монголоидна раса", L"негроидна раса",
                                 L"коренна американска раса"};
    for (int i = 0; i < 4; ++i)
        boxes[i] = make(L"BUTTON", captions[i], WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 32,
                        48 + 32 * i, 209, 25);
    make(L"BUTTON", L"Чисти", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 344, 72, 97, 25);

    RECT frame{0, 0, px(461), px(345)};
    // Grows the wanted client area by caption and borders, so left and top may turn negative and
    // the outer size has to be taken as differences. The style must be the one the window was
    // created with.
    AdjustWindowRectExForDpi(&frame, style, FALSE, 0, dpi);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT &work = monitor.rcWork;
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    // Half the space left over goes on each side, counted from the work area's own corner, which
    // need not be 0, 0. The benchmark stops if the two Windows programs open in different places.
    SetWindowPos(hwnd, nullptr, work.left + (work.right - work.left - w) / 2,
                 work.top + (work.bottom - work.top - h) / 2, w, h, SWP_NOZORDER);
    ShowWindow(hwnd, showCommand);
    // Has any pending paint done at once instead of waiting for the message loop.
    UpdateWindow(hwnd);

    MSG msg;
    // Stops on 0 for WM_QUIT and also on -1 for an error.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Handles Tab between the WS_TABSTOP controls. A message it has processed must not be
        // dispatched again.
        if (!IsDialogMessageW(hwnd, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return 0;
}
