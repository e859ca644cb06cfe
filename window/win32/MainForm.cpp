#include "MainForm.h"

#include "BuildInfo.h"
#include "Design.h"

#include <commctrl.h>

#include <algorithm>
#include <string_view>

namespace {

constexpr wchar_t ClassName[] = L"NaslednikMainForm";
constexpr DWORD Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD ExStyle = 0;

// Control identifiers: element i of a control array is its base plus i.
constexpr int RaceBoxId = 100;
constexpr int ClearButtonId = 200;
constexpr int TextBoxId = 300;
constexpr int LabelId = 400;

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

std::u16string windowText(HWND hwnd)
{
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
    return {text.begin(), text.end()};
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

// Where the last line of a text starts: the verdict line of a transcript,
// the prompt itself.
std::size_t lastLineStart(std::u16string_view text)
{
    std::u16string_view body = text;
    if (body.ends_with(LineBreak))
        body.remove_suffix(LineBreak.size());
    const std::size_t at = body.rfind(LineBreak);
    return at == std::u16string_view::npos ? 0 : at + LineBreak.size();
}

} // namespace

MainForm::MainForm(HINSTANCE instance) : m_instance(instance)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &MainForm::windowProc;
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

    std::wstring title;
    for (const char *c = SiteAddress; *c; ++c)
        title.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
    title += L"  ";
    title += wide(design::Title);
    // WM_CREATE makes the controls and raises the load notification; the
    // window is placed once it exists, when its monitor and DPI are known.
    if (CreateWindowExW(ExStyle, ClassName, title.c_str(), Style, CW_USEDEFAULT, CW_USEDEFAULT, 0,
                        0, nullptr, nullptr, instance, this))
        placeOnMonitor();
}

MainForm::~MainForm()
{
    if (m_hwnd)
        DestroyWindow(m_hwnd);
}

void MainForm::show(int showCommand)
{
    ShowWindow(m_hwnd, showCommand);
    UpdateWindow(m_hwnd);
}

bool MainForm::translate(MSG &msg)
{
    return m_hwnd && IsDialogMessageW(m_hwnd, &msg);
}

int MainForm::scaled(int designPixels) const
{
    return MulDiv(designPixels, static_cast<int>(m_dpi), USER_DEFAULT_SCREEN_DPI);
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
        return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        form->m_hwnd = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return form->handle(message, wParam, lParam);
}

LRESULT MainForm::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        m_dpi = GetDpiForWindow(m_hwnd);
        m_windowBrush.reset(CreateSolidBrush(colourRef(design::WindowColour)));
        m_labelBrush.reset(CreateSolidBrush(colourRef(design::LabelColour)));
        m_raceBoxBrush.reset(CreateSolidBrush(colourRef(design::RaceBoxColour)));
        m_clearButtonBrush.reset(CreateSolidBrush(colourRef(design::ClearButtonColour)));
        std::wstring essay;
        std::wstring saying;
        if (!resourceText(m_instance, L"ESSAY", essay) ||
            !resourceText(m_instance, L"SAYING", saying)) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return -1;
        }
        createControls();
        for (HWND control : {Text1[0], Text1[1], Label1, Command1})
            if (!control)
                return -1;
        for (HWND box : Check1)
            if (!box)
                return -1;
        applyDpi(m_dpi);
        SetWindowTextW(Text1[0], essay.c_str());
        SetWindowTextW(Text1[1], saying.c_str());
        m_lastFocus = Text1[0];
        // The window and its controls exist and take no input yet.
        m_selection.OnWindowLoad();
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(m_hwnd, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, m_windowBrush.get());
        return 1;
    }
    case WM_CTLCOLORSTATIC: {
        // The label and the check boxes ask for their background here; the
        // read-only text boxes too, and keep the system's colours.
        const auto control = reinterpret_cast<HWND>(lParam);
        const auto dc = reinterpret_cast<HDC>(wParam);
        if (control == Label1) {
            SetBkColor(dc, colourRef(design::LabelColour));
            return reinterpret_cast<LRESULT>(m_labelBrush.get());
        }
        if (std::find(Check1.begin(), Check1.end(), control) != Check1.end()) {
            SetBkColor(dc, colourRef(design::RaceBoxColour));
            return reinterpret_cast<LRESULT>(m_raceBoxBrush.get());
        }
        break;
    }
    case WM_NOTIFY: {
        const auto *header = reinterpret_cast<const NMHDR *>(lParam);
        if (header->code == NM_CUSTOMDRAW &&
            std::find(Check1.begin(), Check1.end(), header->hwndFrom) != Check1.end())
            return drawLockedRaceBox(*reinterpret_cast<const NMCUSTOMDRAW *>(lParam));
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
    case WM_NEXTDLGCTL: {
        // A multi-line text box hands Tab on to its parent with this message,
        // as it does inside a dialog.
        HWND next = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                   : GetNextDlgTabItem(m_hwnd, GetFocus(), wParam != 0);
        if (next)
            SetFocus(next);
        return 0;
    }
    case WM_ACTIVATE:
        // The focus leaves with the window and comes back where it was.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(m_hwnd, focus))
                m_lastFocus = focus;
        } else if (m_lastFocus && IsWindowEnabled(m_lastFocus)) {
            SetFocus(m_lastFocus);
        } else {
            SetFocus(Text1[0]);
        }
        return 0;
    case WM_DPICHANGED: {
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
    return DefWindowProcW(m_hwnd, message, wParam, lParam);
}

void MainForm::createControls()
{
    const auto make = [this](const wchar_t *cls, const wchar_t *text, DWORD style, int id,
                             DWORD exStyle = 0) {
        return CreateWindowExW(exStyle, cls, text, WS_CHILD | style, 0, 0, 0, 0, m_hwnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), m_instance,
                               nullptr);
    };
    // Created in tab order, which is the order Tab follows. Each text box is
    // preceded by a hidden label with its accessible name: a screen reader
    // names a text box after the label just before it.
    for (std::size_t i = 0; i < Text1.size(); ++i) {
        m_textNames[i] = make(L"STATIC", wide(design::TextNames[i]), SS_NOPREFIX, -1);
        // Read-only: the program never reads what is typed, and every answer
        // replaces the whole text; selecting and copying stay possible.
        Text1[i] = make(L"EDIT", L"",
                        WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                        TextBoxId + static_cast<int>(i), WS_EX_CLIENTEDGE);
    }
    // The saying's box would cover the lower half of the result area and run
    // past the window's right edge; it keeps its text but stays out of view so
    // the transcript can be read whole.
    ShowWindow(Text1[0], SW_SHOW);

    Label1 = make(L"STATIC", wide(design::LabelCaption),
                  WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX, LabelId);
    for (RaceIndex i = 0; i < RaceCount; ++i)
        Check1[static_cast<std::size_t>(i)] =
            make(L"BUTTON", wide(design::RaceCaptions[static_cast<std::size_t>(i)]),
                 WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, RaceBoxId + i);
    // Push buttons draw their face in the system's colour whatever
    // WM_CTLCOLORBTN says, so the red button draws itself.
    Command1 = make(L"BUTTON", wide(design::ClearCaption), WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW,
                    ClearButtonId);
}

void MainForm::applyDpi(UINT dpi)
{
    m_dpi = dpi;
    // The one font of the window, made for its DPI and given to every control.
    m_font.reset(CreateFontW(-MulDiv(design::FontPointSize, static_cast<int>(dpi), 72), 0, 0, 0,
                             FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_ROMAN,
                             wide(design::FontFamily)));
    const auto place = [this](HWND control, const design::Rect &r) {
        SetWindowPos(control, nullptr, scaled(r.x), scaled(r.y), scaled(r.width), scaled(r.height),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.get()), TRUE);
    };
    for (std::size_t i = 0; i < Text1.size(); ++i) {
        place(Text1[i], design::TextRects[i]);
        place(m_textNames[i], design::TextRects[i]);
    }
    place(Label1, design::LabelRect);
    for (RaceIndex i = 0; i < RaceCount; ++i)
        place(raceBox(i), design::raceBoxRect(i));
    place(Command1, design::ClearButtonRect);
}

void MainForm::placeOnMonitor()
{
    RECT frame{0, 0, scaled(design::ClientWidth), scaled(design::ClientHeight)};
    AdjustWindowRectExForDpi(&frame, Style, FALSE, ExStyle, m_dpi);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(m_hwnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT &work = monitor.rcWork;
    // Centred on the work area; on one too small for it, its top left corner
    // stays on the screen so the caption can be reached.
    const int x = std::max(work.left, work.left + (work.right - work.left - width) / 2);
    const int y = std::max(work.top, work.top + (work.bottom - work.top - height) / 2);
    SetWindowPos(m_hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainForm::onCommand(int id, int code)
{
    if (id >= RaceBoxId && id < RaceBoxId + RaceCount && code == BN_CLICKED)
        m_selection.OnRaceBoxClick(static_cast<RaceIndex>(id - RaceBoxId));
    else if (id == ClearButtonId && code == BN_CLICKED)
        clear();
    // Enter on the focused button: the dialog manager sends IDOK for a
    // button that draws itself.
    else if (id == IDOK && GetFocus() == Command1)
        clear();
}

void MainForm::clear()
{
    // The focus goes first, so a screen reader reads the prompt that follows.
    focusResultArea();
    m_selection.OnClearClick(0);
}

void MainForm::focusResultArea()
{
    if (GetFocus() != Text1[0])
        SetFocus(Text1[0]);
}

void MainForm::drawClearButton(const DRAWITEMSTRUCT &item) const
{
    const HDC dc = item.hDC;
    const RECT r = item.rcItem;
    const bool pressed = item.itemState & ODS_SELECTED;
    FillRect(dc, &r, m_clearButtonBrush.get());

    // A bevel in lighter and darker shades of the face, raised, or sunken
    // while pressed.
    const design::Colour face = design::ClearButtonColour;
    const auto lighter = [](unsigned char c) { return static_cast<BYTE>(c + (255 - c) / 2); };
    const auto darker = [](unsigned char c) { return static_cast<BYTE>(c / 2); };
    const COLORREF light = RGB(lighter(face.red), lighter(face.green), lighter(face.blue));
    const COLORREF dark = RGB(darker(face.red), darker(face.green), darker(face.blue));
    const COLORREF topLeft = pressed ? dark : light;
    const COLORREF bottomRight = pressed ? light : dark;
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
    const int edge = scaled(2);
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
        OffsetRect(&text, scaled(1), scaled(1));
    HGDIOBJ oldFont = SelectObject(dc, m_font.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextW(dc, caption, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);

    if (item.itemState & ODS_FOCUS) {
        RECT focus = r;
        InflateRect(&focus, -scaled(4), -scaled(4));
        DrawFocusRect(dc, &focus);
    }
}

LRESULT MainForm::drawLockedRaceBox(const NMCUSTOMDRAW &draw) const
{
    // An enabled box is the system's own. A locked one shows the chosen
    // pair, and the system's grey on the green is hard to read (about 2:1):
    // it is drawn here in a darker grey, 5.4:1, still plainly greyed beside
    // the black of an enabled box.
    if (draw.dwDrawStage != CDDS_PREPAINT || IsWindowEnabled(draw.hdr.hwndFrom))
        return CDRF_DODEFAULT;
    const HDC dc = draw.hdc;
    const RECT r = draw.rc;
    FillRect(dc, &r, m_raceBoxBrush.get());
    const COLORREF grey = RGB(0x5A, 0x5A, 0x5A);
    const int side = scaled(13);
    const RECT box{r.left, r.top + (r.bottom - r.top - side) / 2, r.left + side,
                   r.top + (r.bottom - r.top - side) / 2 + side};
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(DC_PEN));
    SetDCBrushColor(dc, GetSysColor(COLOR_BTNFACE));
    SetDCPenColor(dc, grey);
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
    if (SendMessageW(draw.hdr.hwndFrom, BM_GETCHECK, 0, 0) == BST_CHECKED) {
        // The tick, two strokes as thick as the DPI allows.
        const int u = std::max(1, scaled(1));
        for (int t = 0; t < 2 * u; ++t) {
            const POINT tick[] = {{box.left + 3 * u, box.top + 6 * u + t},
                                  {box.left + 5 * u, box.top + 8 * u + t},
                                  {box.left + 10 * u, box.top + 3 * u + t}};
            Polyline(dc, tick, 3);
        }
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);

    wchar_t caption[64]{};
    GetWindowTextW(draw.hdr.hwndFrom, caption, static_cast<int>(std::size(caption)));
    RECT text = r;
    text.left = box.right + scaled(4);
    HGDIOBJ oldFont = SelectObject(dc, m_font.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, grey);
    DrawTextW(dc, caption, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    return CDRF_SKIPDEFAULT;
}

void MainForm::EnableRaceBox(RaceIndex i, bool enabled)
{
    // The lock moves the focus to the answer before the box it leaves is
    // greyed, so it does not wander through the boxes to the button.
    if (!enabled)
        focusResultArea();
    EnableWindow(raceBox(i), enabled);
}

void MainForm::UncheckRaceBox(RaceIndex i)
{
    // A check box notifies only a user's click, not a change made with
    // BM_SETCHECK; the unchecking's own notification is raised here, and
    // runs to its end before this returns.
    HWND box = raceBox(i);
    if (SendMessageW(box, BM_GETCHECK, 0, 0) != BST_UNCHECKED) {
        SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0);
        m_selection.OnRaceBoxClick(i);
    }
}

std::u16string MainForm::RaceBoxCaption(RaceIndex i) const
{
    return windowText(raceBox(i));
}

std::u16string MainForm::ResultText() const
{
    return windowText(Text1[0]);
}

void MainForm::SetResultText(const std::u16string &text)
{
    SetWindowTextW(Text1[0], wide(text).c_str());
    // The caret at the start of the last line: a screen reader reads the
    // verdict, or the prompt, as the line at the caret.
    const auto at = static_cast<WPARAM>(lastLineStart(text));
    SendMessageW(Text1[0], EM_SETSEL, at, static_cast<LPARAM>(at));
    SendMessageW(Text1[0], EM_SCROLLCARET, 0, 0);
}
