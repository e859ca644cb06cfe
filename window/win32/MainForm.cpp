#include "MainForm.h"

#include "Contrast.h"
#include "ControlIds.h"
#include "Design.h"
#include "Dpi.h"
#include "Drawing.h"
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

// The part of a monitor that windows may take (its task bar left out).
design::Rect workAreaOf(HMONITOR handle)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(handle, &monitor);
    const RECT &work = monitor.rcWork;
    return {work.left, work.top, work.right - work.left, work.bottom - work.top};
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
    applyDpi(m_dpi, workArea(MONITOR_DEFAULTTOPRIMARY));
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
    // The instructions a screen reader gives with the window and the first
    // box, once the window is on the screen: no reader asks before this
    // thread answers its first message, and the first frame does not wait for
    // the system's annotation service to load.
    describe();
}

void MainForm::loadColours()
{
    drawing::Colours &c = m_colours;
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

drawing::Scale MainForm::scale() const
{
    return m_scale;
}

drawing::Scale MainForm::fittedScale(const design::Rect &workArea) const
{
    const drawing::Scale asked = drawing::Scale::of(static_cast<int>(m_dpi), m_textScale);
    const auto at = [&](double percent) {
        return percent == asked.factor() * 100 ? asked
                                               : drawing::Scale::percent(static_cast<int>(percent));
    };
    const FittingScale fit =
        fittingScale(asked.factor() * 100, workArea, [&](double percent) -> Size {
            const SIZE frame = frameSize(at(percent));
            return {frame.cx, frame.cy};
        });
    return at(fit.percent);
}

int MainForm::scaled(int designPixels) const
{
    return scale().px(designPixels);
}

int MainForm::ringLine() const
{
    return scale().ringLine();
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
            drawing::focusRing(dc, resultRing(), line, m_colours.windowText);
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
            return drawing::raceBox(*reinterpret_cast<const NMCUSTOMDRAW *>(lParam), m_colours,
                                    m_raceBoxBrush.get(), m_font.get(), scale());
        break;
    }
    case WM_DRAWITEM: {
        const auto *item = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
        if (item->hwndItem == Command1) {
            drawing::clearButton(*item, m_colours, m_clearButtonBrush.get(), m_font.get(), scale());
            return TRUE;
        }
        break;
    }
    case WM_COMMAND:
        onCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case DpiChangedMessage: {
        // On the monitor the window goes to, at the scale that fits there.
        const auto *suggested = reinterpret_cast<const RECT *>(lParam);
        const design::Rect area = workAreaOf(MonitorFromRect(suggested, MONITOR_DEFAULTTONEAREST));
        applyDpi(HIWORD(wParam), area);
        // Keep the suggested position (unless the window would leave the work
        // area), with the client area exact at the new scale: the frame
        // around it is whatever the window has now.
        RECT window;
        RECT client;
        GetWindowRect(m_hwnd, &window);
        GetClientRect(m_hwnd, &client);
        const int width = scaled(design::ClientWidth) + (window.right - window.left) - client.right;
        const int height =
            scaled(design::ClientHeight) + (window.bottom - window.top) - client.bottom;
        const Point at = keepOnWorkArea(area, {suggested->left, suggested->top, width, height});
        SetWindowPos(m_hwnd, nullptr, at.x, at.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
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

void MainForm::applyDpi(UINT dpi, const design::Rect &workArea)
{
    m_dpi = dpi;
    // The DPI and the text size ask for a scale; the monitor's work area may
    // hold only a smaller one.
    m_scale = fittedScale(workArea);
    // The one font of the window, made for its DPI and given to every control.
    // The old one is deleted only once no control holds it: an edit control
    // left with a deleted font keeps what it made for it, a megabyte a time.
    GdiObject<HFONT> font(CreateFontW(-m_scale.fontHeight(design::FontPointSize), 0, 0, 0,
                                      FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                      DEFAULT_PITCH | FF_ROMAN, wide(design::FontFamily)));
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

SIZE MainForm::frameSize(const drawing::Scale &at) const
{
    RECT frame{0, 0, at.px(design::ClientWidth), at.px(design::ClientHeight)};
    dpi::adjustWindowRect(&frame, Style, ExStyle, m_dpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

design::Rect MainForm::workArea(DWORD which) const
{
    return workAreaOf(MonitorFromWindow(m_hwnd, which));
}

void MainForm::placeOnMonitor()
{
    const SIZE size = frameSize(m_scale);
    const Point at = placeWindow(workArea(MONITOR_DEFAULTTOPRIMARY), size.cx, size.cy);
    SetWindowPos(m_hwnd, nullptr, at.x, at.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainForm::followTextScale()
{
    // A new text size, or a work area that changed (a task bar moved or
    // grown): the scale that fits now.
    m_textScale = dpi::textScale();
    const design::Rect area = workArea(MONITOR_DEFAULTTONEAREST);
    if (fittedScale(area) == m_scale)
        return;
    applyDpi(m_dpi, area);
    // The window grows or shrinks where it stands, and stays on its monitor.
    const SIZE size = frameSize(m_scale);
    RECT window;
    GetWindowRect(m_hwnd, &window);
    const Point at = keepOnWorkArea(area, {window.left, window.top, size.cx, size.cy});
    SetWindowPos(m_hwnd, nullptr, at.x, at.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(m_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

RECT MainForm::resultRing() const
{
    RECT field;
    GetWindowRect(Text1[0], &field);
    MapWindowPoints(HWND_DESKTOP, m_hwnd, reinterpret_cast<POINT *>(&field), 2);
    return drawing::ringRect(field, scaled(design::FocusRing.fieldOffset), ringLine());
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
