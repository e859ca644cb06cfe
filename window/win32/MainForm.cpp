#include "MainForm.h"

#include "Contrast.h"
#include "ControlIds.h"
#include "Design.h"
#include "Dpi.h"
#include "HighContrast.h"

#include <initguid.h>

#include <oleacc.h>

#include <commctrl.h>

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

constexpr wchar_t ClassName[] = L"NaslednikMainForm";
constexpr DWORD Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD ExStyle = 0;

// Control identifiers: element i of a control array is its base plus i.
using controlIds::ClearButton;
using controlIds::RaceBox;

// Sent by a window whose DPI changed (Windows 8.1 and later).
constexpr UINT DpiChangedMessage = 0x02E0;

// wchar_t is UTF-16 on Windows: the logic's text and the controls' text are
// the same code units.
const wchar_t *wide(const char16_t *s)
{
    return reinterpret_cast<const wchar_t *>(s);
}

std::wstring wide(const std::u16string &s)
{
    return {s.begin(), s.end()};
}

COLORREF colourRef(const design::Colour &c)
{
    return RGB(c.red, c.green, c.blue);
}

int systemColourIndex(design::SystemColour c)
{
    switch (c) {
    case design::SystemColour::Window:
        return COLOR_WINDOW;
    case design::SystemColour::WindowText:
        return COLOR_WINDOWTEXT;
    case design::SystemColour::ButtonFace:
        return COLOR_BTNFACE;
    case design::SystemColour::ButtonText:
        return COLOR_BTNTEXT;
    case design::SystemColour::GrayText:
        break;
    }
    return COLOR_GRAYTEXT;
}

COLORREF systemColour(design::SystemColour c)
{
    return GetSysColor(systemColourIndex(c));
}

// A COLORREF (0x00BBGGRR) as 0xRRGGBB and back.
unsigned rgbOf(COLORREF c)
{
    return (unsigned{GetRValue(c)} << 16) | (unsigned{GetGValue(c)} << 8) | GetBValue(c);
}
COLORREF colourRef(unsigned rgb)
{
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

RECT ringRect(const RECT &edge, int offset, int line)
{
    const design::Rect r = design::focusRingRect(
        {edge.left, edge.top, edge.right - edge.left, edge.bottom - edge.top}, offset, line);
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

// The window's focus ring: a dotted line `line` pixels wide, a dot and a gap
// of its width in turn, in one colour, along the inside of `ring`.
// DrawFocusRect's ring is an inversion of what lies under it, which on a
// mid-tone face can stand at under 3:1.
void drawFocusRing(HDC dc, const RECT &ring, int line, COLORREF colour)
{
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
    SetDCBrushColor(dc, colour);
    const auto brush = static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
    const auto dot = [&](int x, int y) {
        const RECT r{x, y, x + line, y + line};
        FillRect(dc, &r, brush);
    };
    for (int x = ring.left; x + line <= ring.right; x += 2 * line) {
        dot(x, ring.top);
        dot(x, ring.bottom - line);
    }
    for (int y = ring.top; y + line <= ring.bottom; y += 2 * line) {
        dot(ring.left, y);
        dot(ring.right - line, y);
    }
    SelectObject(dc, oldBrush);
}

std::u16string windowText(HWND hwnd)
{
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
    return {text.begin(), text.end()};
}

// A text box of the window keeps its caret when Tab brings the focus back:
// the dialog manager would select the whole text of an edit control that asks
// for it (DLGC_HASSETSEL), and a screen reader would then say how many
// characters are selected in place of the line at the caret.
LRESULT CALLBACK keepCaret(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR)
{
    const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
    return message == WM_GETDLGCODE ? result & ~static_cast<LRESULT>(DLGC_HASSETSEL) : result;
}

// The start-up texts are compiled into the program file as they stand in
// resources/: UTF-8 with CR LF.
bool resourceText(HINSTANCE instance, const wchar_t *name, std::wstring &text)
{
    HRSRC found = FindResourceW(instance, name, MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const char *data = loaded ? static_cast<const char *>(LockResource(loaded)) : nullptr;
    if (!data)
        return false;
    const int size = static_cast<int>(SizeofResource(instance, found));
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, data, size, nullptr, 0);
    if (length <= 0 && size > 0)
        return false;
    text.assign(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, data, size, text.data(), length);
    return true;
}

} // namespace

MainForm::MainForm(HINSTANCE instance) : m_instance(instance)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &MainForm::windowProc;
    // A dialog's window (DefDlgProcW, which keeps its state in the window's
    // extra bytes): the system's dialog manager keeps the focus while the
    // window is inactive and gives it back on activation, and moves it when
    // a multi-line text box hands Tab on.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
    wc.lpszClassName = ClassName;
    // The program file's own icon, large for Alt+Tab and small for the caption.
    wc.hIcon = static_cast<HICON>(LoadImageW(instance, L"IDI_ICON1", IMAGE_ICON,
                                             GetSystemMetrics(SM_CXICON),
                                             GetSystemMetrics(SM_CYICON), LR_SHARED));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, L"IDI_ICON1", IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return;

    // The window is made bare, then its controls in it at its monitor's DPI;
    // it is placed, and only then loaded: the load notification runs on a
    // window that is complete and where it will open.
    const std::u16string title = windowTitle();
    if (!CreateWindowExW(ExStyle, ClassName, wide(title).c_str(), Style, CW_USEDEFAULT,
                         CW_USEDEFAULT, 0, 0, nullptr, nullptr, instance, this))
        return;
    std::wstring essay;
    std::wstring saying;
    DWORD error = ERROR_SUCCESS;
    if (!resourceText(m_instance, L"ESSAY", essay) ||
        !resourceText(m_instance, L"SAYING", saying)) {
        error = ERROR_RESOURCE_NAME_NOT_FOUND;
    } else {
        m_dpi = dpi::forWindow(m_hwnd);
        m_textScale = dpi::textScale();
        loadColours();
        if (!createControls()) {
            error = GetLastError();
            if (error == ERROR_SUCCESS)
                error = ERROR_INVALID_WINDOW_HANDLE;
        }
    }
    if (error != ERROR_SUCCESS) {
        // Gone before it opened: not a close of the program, which would post
        // the quit that ends the message box telling why.
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
        DestroyWindow(std::exchange(m_hwnd, nullptr));
        SetLastError(error);
        return;
    }
    applyDpi(m_dpi);
    describe();
    SetWindowTextW(Text1[1], saying.c_str());
    placeOnMonitor();
    // The window and its controls exist and take no input yet.
    m_core.load(std::u16string(essay.begin(), essay.end()));
}

MainForm::~MainForm()
{
    if (m_hwnd)
        DestroyWindow(m_hwnd);
    if (m_comStarted)
        CoUninitialize();
}

void MainForm::show(int showCommand)
{
    ShowWindow(m_hwnd, showCommand);
    // Activation may already have put the focus there (the dialog manager
    // gives it to the first control in the tab order).
    if (std::exchange(m_focusWhenShown, false) && GetFocus() != Text1[0] && !IsIconic(m_hwnd))
        SetFocus(Text1[0]);
    UpdateWindow(m_hwnd);
}

void MainForm::loadColours()
{
    Colours &c = m_colours;
    c.system = highContrastAsked();
    if (c.system) {
        const design::HighContrastColours &hc = design::HighContrast;
        c.window = c.label = c.raceBox = systemColour(hc.window);
        c.text = c.windowText = systemColour(hc.text);
        c.indicatorFace = c.field = systemColour(hc.indicatorFace);
        c.locked = colourRef(
            contrast::lockedColour(rgbOf(c.window), rgbOf(c.text), rgbOf(systemColour(hc.locked))));
        c.buttonFace = systemColour(hc.buttonFace);
        c.buttonText = c.buttonLight = c.buttonDark = systemColour(hc.buttonText);
    } else {
        c.window = colourRef(design::WindowColour);
        c.windowText = GetSysColor(COLOR_WINDOWTEXT);
        c.label = colourRef(design::LabelColour);
        c.raceBox = colourRef(design::RaceBoxColour);
        c.indicatorFace = GetSysColor(COLOR_BTNFACE);
        c.field = GetSysColor(COLOR_WINDOW);
        c.locked = colourRef(design::LockedCaptionColour);
        c.buttonFace = colourRef(design::ClearButtonColour);
        c.buttonText = GetSysColor(COLOR_BTNTEXT);
        c.buttonLight = colourRef(design::lighter(design::ClearButtonColour));
        c.buttonDark = colourRef(design::darker(design::ClearButtonColour));
    }
    m_windowBrush.reset(CreateSolidBrush(c.window));
    m_labelBrush.reset(CreateSolidBrush(c.label));
    m_raceBoxBrush.reset(CreateSolidBrush(c.raceBox));
    m_clearButtonBrush.reset(CreateSolidBrush(c.buttonFace));
}

bool MainForm::translate(MSG &msg)
{
    if (!m_hwnd)
        return false;
    // Escape closes nothing, as in every front end: a multi-line text box
    // that the dialog manager drives would pass it on as a close of the whole
    // window, and the answer would be lost. The title bar and Alt+F4 close.
    if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR) &&
        msg.wParam == VK_ESCAPE && IsChild(m_hwnd, msg.hwnd))
        return true;
    return IsDialogMessageW(m_hwnd, &msg);
}

int MainForm::ringLine() const
{
    return design::focusRingLine(static_cast<double>(m_dpi) * m_textScale /
                                 (USER_DEFAULT_SCREEN_DPI * TextScaleMin));
}

int MainForm::scaled(int designPixels) const
{
    return MulDiv(designPixels, static_cast<int>(m_dpi) * m_textScale,
                  USER_DEFAULT_SCREEN_DPI * TextScaleMin);
}

HWND MainForm::control(design::Control c) const
{
    return design::itemFor(c, Text1, Label1, Check1, Command1);
}

LRESULT CALLBACK MainForm::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *form =
            static_cast<MainForm *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        form->m_hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto *form = reinterpret_cast<MainForm *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!form)
        return DefDlgProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        form->m_hwnd = nullptr;
        return DefDlgProcW(hwnd, message, wParam, lParam);
    }
    return form->handle(message, wParam, lParam);
}

LRESULT MainForm::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        // The title bar and Alt+F4 close the window (the dialog manager would
        // make it a Cancel).
        DestroyWindow(m_hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(m_hwnd, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, m_windowBrush.get());
        return 1;
    }
    case WM_PAINT: {
        // The result area's focus ring lies on the window, around the field,
        // in the window's text colour.
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(m_hwnd, &paint);
        if (GetFocus() == Text1[0]) {
            const int line = ringLine();
            drawFocusRing(dc, resultRing(), line, m_colours.windowText);
        }
        EndPaint(m_hwnd, &paint);
        return 0;
    }
    case WM_CTLCOLORSTATIC: {
        // The label and the check boxes ask for their background here; the
        // read-only text boxes too, and keep the system's colours.
        const auto control = reinterpret_cast<HWND>(lParam);
        const auto dc = reinterpret_cast<HDC>(wParam);
        const bool label = control == Label1;
        if (!label && std::find(Check1.begin(), Check1.end(), control) == Check1.end())
            break;
        SetBkColor(dc, label ? m_colours.label : m_colours.raceBox);
        // The design's captions are in the text colour the control starts
        // with; in high contrast, in the system's.
        if (m_colours.system)
            SetTextColor(dc, m_colours.text);
        return reinterpret_cast<LRESULT>(label ? m_labelBrush.get() : m_raceBoxBrush.get());
    }
    case WM_SETTINGCHANGE:
        // Windows tells every window of a new text size by WM_SETTINGCHANGE
        // (the system's fonts change with it); what it names with it is not
        // set down, so the size is read again at each one.
        followTextScale();
        if (wParam != SPI_SETHIGHCONTRAST)
            break;
        [[fallthrough]];
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED: {
        // High contrast turned on or off, or the system's colours changed
        // under it: every colour is taken again, and all is drawn anew now.
        loadColours();
        for (HWND child = GetWindow(m_hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            SendMessageW(child, message, wParam, lParam);
        RedrawWindow(m_hwnd, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        break;
    }
    case WM_NOTIFY: {
        const auto *header = reinterpret_cast<const NMHDR *>(lParam);
        if (header->code == NM_CUSTOMDRAW &&
            std::find(Check1.begin(), Check1.end(), header->hwndFrom) != Check1.end())
            return drawRaceBox(*reinterpret_cast<const NMCUSTOMDRAW *>(lParam));
        break;
    }
    case WM_DRAWITEM: {
        const auto *item = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
        if (item->hwndItem == Command1) {
            drawClearButton(*item);
            return TRUE;
        }
        break;
    }
    case WM_COMMAND:
        onCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case DpiChangedMessage: {
        applyDpi(HIWORD(wParam));
        // Keep the suggested position, with the client area exact at the new
        // DPI: the frame around it is whatever the window has now.
        const auto *suggested = reinterpret_cast<const RECT *>(lParam);
        RECT window;
        RECT client;
        GetWindowRect(m_hwnd, &window);
        GetClientRect(m_hwnd, &client);
        const int frameWidth = (window.right - window.left) - client.right;
        const int frameHeight = (window.bottom - window.top) - client.bottom;
        SetWindowPos(m_hwnd, nullptr, suggested->left, suggested->top,
                     scaled(design::ClientWidth) + frameWidth,
                     scaled(design::ClientHeight) + frameHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    default:
        break;
    }
    return DefDlgProcW(m_hwnd, message, wParam, lParam);
}

bool MainForm::createControls()
{
    const auto make = [this](const wchar_t *cls, const wchar_t *text, DWORD style, int id,
                             DWORD exStyle = 0) {
        return CreateWindowExW(exStyle, cls, text, WS_CHILD | style, 0, 0, 0, 0, m_hwnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), m_instance,
                               nullptr);
    };
    // Created in tab order, which is the order Tab follows.
    for (design::Control c : design::TabOrder) {
        const auto [kind, i] = design::elementOf(c);
        const int id = controlIds::of(c);
        switch (kind) {
        case design::Kind::Text1: {
            const DWORD shown = i == 0 || design::SayingShown ? WS_VISIBLE : 0;
            // A screen reader names a text box after the label just before
            // it; the label itself is never shown.
            m_textNames[i] = make(L"STATIC", wide(design::TextNames[i]), SS_NOPREFIX, -1);
            // Read-only: the program never reads what is typed, and every
            // answer replaces the whole text; selecting and copying stay.
            Text1[i] =
                make(L"EDIT", L"",
                     shown | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                     id, WS_EX_CLIENTEDGE);
            if (Text1[i] && !SetWindowSubclass(Text1[i], keepCaret, 0, 0))
                return false;
            break;
        }
        case design::Kind::Label1:
            Label1 = make(L"STATIC", wide(design::LabelCaption),
                          WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX, id);
            break;
        case design::Kind::Command1:
            // Push buttons draw their face in the system's colour whatever
            // WM_CTLCOLORBTN says, so the red button draws itself.
            Command1 = make(L"BUTTON", wide(design::ClearCaption),
                            WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, id);
            break;
        case design::Kind::Check1:
            Check1[i] = make(L"BUTTON", wide(design::RaceCaptions[i]),
                             WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, id);
            break;
        }
    }
    for (std::size_t i = 0; i < design::ControlCount; ++i)
        if (!control(static_cast<design::Control>(i)))
            return false;
    return true;
}

void MainForm::describe()
{
    // The window and the first box tell a screen-reader user what to do,
    // through the system's annotation service where it has one.
    const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    m_comStarted = SUCCEEDED(started);
    IAccPropServices *services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IAccPropServices, reinterpret_cast<void **>(&services))))
        return;
    for (HWND described : {m_hwnd, control(design::GuideCarrier)})
        services->SetHwndPropStr(described, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                 PROPID_ACC_DESCRIPTION, wide(design::Guide));
    services->Release();
}

void MainForm::applyDpi(UINT dpi)
{
    m_dpi = dpi;
    // The one font of the window, made for its DPI and given to every control.
    // The old one is deleted only once no control holds it: an edit control
    // left with a deleted font keeps what it made for it, a megabyte a time.
    GdiObject<HFONT> font(CreateFontW(
        -MulDiv(design::FontPointSize, static_cast<int>(dpi) * m_textScale, 72 * TextScaleMin), 0,
        0, 0, FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_ROMAN,
        wide(design::FontFamily)));
    const auto place = [this, &font](HWND control, const design::Rect &r) {
        SetWindowPos(control, nullptr, scaled(r.x), scaled(r.y), scaled(r.width), scaled(r.height),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    };
    for (std::size_t i = 0; i < design::ControlCount; ++i) {
        const auto c = static_cast<design::Control>(i);
        place(control(c), design::controlRect(c));
    }
    for (std::size_t i = 0; i < Text1.size(); ++i)
        place(m_textNames[i], design::TextRects[i]);
    m_font.swap(font);
}

SIZE MainForm::frameSize() const
{
    RECT frame{0, 0, scaled(design::ClientWidth), scaled(design::ClientHeight)};
    dpi::adjustWindowRect(&frame, Style, ExStyle, m_dpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

design::Rect MainForm::workArea(DWORD which) const
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(m_hwnd, which), &monitor);
    const RECT &work = monitor.rcWork;
    return {work.left, work.top, work.right - work.left, work.bottom - work.top};
}

void MainForm::placeOnMonitor()
{
    const SIZE size = frameSize();
    const Point at = placeWindow(workArea(MONITOR_DEFAULTTOPRIMARY), size.cx, size.cy);
    SetWindowPos(m_hwnd, nullptr, at.x, at.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainForm::followTextScale()
{
    const int scale = dpi::textScale();
    if (scale == m_textScale)
        return;
    m_textScale = scale;
    applyDpi(m_dpi);
    // The window grows or shrinks where it stands, and stays on its monitor.
    const SIZE size = frameSize();
    RECT window;
    GetWindowRect(m_hwnd, &window);
    const Point at = keepOnWorkArea(workArea(MONITOR_DEFAULTTONEAREST),
                                    {window.left, window.top, size.cx, size.cy});
    SetWindowPos(m_hwnd, nullptr, at.x, at.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(m_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

RECT MainForm::resultRing() const
{
    RECT field;
    GetWindowRect(Text1[0], &field);
    MapWindowPoints(HWND_DESKTOP, m_hwnd, reinterpret_cast<POINT *>(&field), 2);
    return ringRect(field, scaled(design::FocusRing.fieldOffset), ringLine());
}

void MainForm::onCommand(int id, int code)
{
    // The result area took or lost the focus: its ring, the four strips
    // around the field, is drawn anew.
    if (id == controlIds::TextBox && (code == EN_SETFOCUS || code == EN_KILLFOCUS)) {
        const RECT ring = resultRing();
        const int band = scaled(design::FocusRing.fieldOffset) + ringLine();
        const RECT strips[] = {{ring.left, ring.top, ring.right, ring.top + band},
                               {ring.left, ring.bottom - band, ring.right, ring.bottom},
                               {ring.left, ring.top, ring.left + band, ring.bottom},
                               {ring.right - band, ring.top, ring.right, ring.bottom}};
        for (const RECT &strip : strips)
            InvalidateRect(m_hwnd, &strip, TRUE);
        return;
    }
    if (id >= RaceBox && id < RaceBox + RaceCount && code == BN_CLICKED)
        m_core.raceBoxToggled(static_cast<RaceIndex>(id - RaceBox));
    // A button that draws itself reports a quick second click as a double
    // click; for the student it is one more press.
    else if (id == ClearButton && (code == BN_CLICKED || code == BN_DOUBLECLICKED))
        m_core.clearPressed();
    // Enter on the focused button: the dialog manager sends IDOK for a
    // button that draws itself.
    else if (id == IDOK && GetFocus() == Command1)
        m_core.clearPressed();
}

void MainForm::drawClearButton(const DRAWITEMSTRUCT &item) const
{
    const HDC dc = item.hDC;
    const RECT r = item.rcItem;
    const bool pressed = item.itemState & ODS_SELECTED;
    FillRect(dc, &r, m_clearButtonBrush.get());

    // A bevel in lighter and darker shades of the face, raised, or sunken
    // while pressed (in high contrast, lines in the button's text colour).
    const design::ButtonLook &look = design::ClearButtonLook;
    const COLORREF light = m_colours.buttonLight;
    const COLORREF dark = m_colours.buttonDark;
    const COLORREF topLeft = pressed ? dark : light;
    const COLORREF bottomRight = pressed ? light : dark;
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
    const int edge = scaled(look.bevel);
    const auto fill = [dc](int left, int top, int right, int bottom, COLORREF c) {
        SetDCBrushColor(dc, c);
        const RECT part{left, top, right, bottom};
        FillRect(dc, &part, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    };
    fill(r.left, r.top, r.right, r.top + edge, topLeft);
    fill(r.left, r.top, r.left + edge, r.bottom, topLeft);
    for (int k = 0; k < edge; ++k) {
        fill(r.left + k, r.bottom - 1 - k, r.right, r.bottom - k, bottomRight);
        fill(r.right - 1 - k, r.top + k, r.right - k, r.bottom, bottomRight);
    }
    SelectObject(dc, oldBrush);

    wchar_t caption[32]{};
    GetWindowTextW(item.hwndItem, caption, static_cast<int>(std::size(caption)));
    RECT text = r;
    if (pressed)
        OffsetRect(&text, scaled(look.pressOffset), scaled(look.pressOffset));
    HGDIOBJ oldFont = SelectObject(dc, m_font.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, m_colours.buttonText);
    DrawTextW(dc, caption, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);

    // Inside the bevel, in the caption's colour, on the face.
    if (item.itemState & ODS_FOCUS) {
        const int line = ringLine();
        drawFocusRing(dc, ringRect(r, scaled(design::FocusRing.buttonOffset), line), line,
                      m_colours.buttonText);
    }
}

LRESULT MainForm::drawRaceBox(const NMCUSTOMDRAW &draw) const
{
    // Every box is drawn here, as the page draws its own: the system's
    // focus ring is an inversion of what lies under it (at under 3:1 on
    // anti-aliased text), and its grey for a locked box is hard to read on
    // the green. A locked box shows the chosen pair in the design's locked
    // grey (in high contrast, the system's); an enabled one is in the
    // window's text colour, with the window's focus ring around its caption
    // when it has the focus (the indicator stands at the box's very edge).
    if (draw.dwDrawStage != CDDS_PREPAINT)
        return CDRF_DODEFAULT;
    const HWND box = draw.hdr.hwndFrom;
    const HDC dc = draw.hdc;
    const RECT r = draw.rc;
    const int side = scaled(design::IndicatorSide);
    const RECT indicator{r.left, r.top + (r.bottom - r.top - side) / 2, r.left + side,
                         r.top + (r.bottom - r.top - side) / 2 + side};
    const bool enabled = IsWindowEnabled(box);
    const COLORREF ink = enabled ? m_colours.windowText : m_colours.locked;
    const int u = ringLine();
    FillRect(dc, &r, m_raceBoxBrush.get());
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(DC_PEN));
    SetDCBrushColor(dc, enabled ? m_colours.field : m_colours.indicatorFace);
    SetDCPenColor(dc, ink);
    Rectangle(dc, indicator.left, indicator.top, indicator.right, indicator.bottom);
    if (SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED) {
        // The tick, two strokes as thick as the DPI allows.
        for (int t = 0; t < 2 * u; ++t) {
            POINT tick[design::TickPoints.size()];
            for (std::size_t k = 0; k < design::TickPoints.size(); ++k)
                tick[k] = {indicator.left + design::TickPoints[k].x * u,
                           indicator.top + design::TickPoints[k].y * u + t};
            Polyline(dc, tick, static_cast<int>(design::TickPoints.size()));
        }
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);

    wchar_t caption[64]{};
    GetWindowTextW(box, caption, static_cast<int>(std::size(caption)));
    RECT text = r;
    text.left = indicator.right + scaled(4);
    HGDIOBJ oldFont = SelectObject(dc, m_font.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ink);
    DrawTextW(dc, caption, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);

    if (enabled && GetFocus() == box) {
        const design::Rect ring =
            design::captionRingRect({r.left, r.top, r.right - r.left, r.bottom - r.top}, side, u);
        drawFocusRing(dc, {ring.x, ring.y, ring.x + ring.width, ring.y + ring.height}, u, ink);
    }
    return CDRF_SKIPDEFAULT;
}

void MainForm::setRaceBoxEnabled(RaceIndex i, bool enabled)
{
    EnableWindow(raceBox(i), enabled);
}

bool MainForm::isRaceBoxChecked(RaceIndex i) const
{
    return SendMessageW(raceBox(i), BM_GETCHECK, 0, 0) != BST_UNCHECKED;
}

void MainForm::uncheckRaceBoxQuietly(RaceIndex i)
{
    // BM_SETCHECK notifies nobody.
    SendMessageW(raceBox(i), BM_SETCHECK, BST_UNCHECKED, 0);
}

std::u16string MainForm::raceBoxCaption(RaceIndex i) const
{
    return windowText(raceBox(i));
}

void MainForm::showResultText(const std::u16string &text)
{
    SetWindowTextW(Text1[0], wide(text).c_str());
}

bool MainForm::resultAreaHasFocus() const
{
    return GetFocus() == Text1[0] || (m_focusWhenShown && !IsWindowVisible(m_hwnd));
}

void MainForm::focusResultArea()
{
    if (IsWindowVisible(m_hwnd))
        SetFocus(Text1[0]);
    else
        m_focusWhenShown = true;
}

void MainForm::putResultCaret(std::size_t offset)
{
    // The edit control keeps CR LF as it is: the offset is its own.
    const auto at = static_cast<WPARAM>(offset);
    SendMessageW(Text1[0], EM_SETSEL, at, static_cast<LPARAM>(at));
    SendMessageW(Text1[0], EM_SCROLLCARET, 0, 0);
}
