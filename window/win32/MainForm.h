#pragma once

#include "GdiObject.h"
#include "WindowControls.h"
#include "WindowCore.h"

#include <windows.h>

#include <commctrl.h>

#include <array>
#include <string>

// The program's only window on Windows, over the system's standard controls.
// It lays out the controls, gives the window core its primitives over them
// and forwards the controls' notifications to it. It decides nothing about
// the lesson. It is a dialog's window: Tab and Enter between the controls,
// and the focus kept while the window is inactive, are the system's dialog
// manager's.
class MainForm : private WindowControls
{
public:
    explicit MainForm(HINSTANCE instance);
    ~MainForm() override;
    MainForm(const MainForm &) = delete;
    MainForm &operator=(const MainForm &) = delete;

    // Null when the window could not be created; GetLastError() says why.
    HWND hwnd() const { return m_hwnd; }
    void show(int showCommand);
    // Tab, Space and Enter between the controls; true when the message was
    // handled and must not be dispatched.
    bool translate(MSG &msg);

    WindowCore &core() { return m_core; }
    UINT dpi() const { return m_dpi; }
    int textScale() const { return m_textScale; }

private:
    HWND control(design::Control c) const;
    HWND raceBox(RaceIndex i) const { return Check1.at(static_cast<std::size_t>(i)); }

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool createControls();
    void describe();
    void applyDpi(UINT dpi);
    // The window's frame around the client area at its DPI and text size;
    // the work area of its monitor (MONITOR_DEFAULTTO...).
    SIZE frameSize() const;
    design::Rect workArea(DWORD which) const;
    void placeOnMonitor();
    void followTextScale();
    void onCommand(int id, int code);
    RECT resultRing() const;
    void drawClearButton(const DRAWITEMSTRUCT &item) const;
    LRESULT drawRaceBox(const NMCUSTOMDRAW &draw) const;
    void loadColours();
    int scaled(int designPixels) const;
    // The focus rings' line at the window's scale.
    int ringLine() const;

    void setRaceBoxEnabled(RaceIndex i, bool enabled) override;
    bool isRaceBoxChecked(RaceIndex i) const override;
    void uncheckRaceBoxQuietly(RaceIndex i) override;
    std::u16string raceBoxCaption(RaceIndex i) const override;
    void showResultText(const std::u16string &text) override;
    bool resultAreaHasFocus() const override;
    void focusResultArea() override;
    void putResultCaret(std::size_t offset) override;

    HWND m_hwnd = nullptr;
    HINSTANCE m_instance = nullptr;
    UINT m_dpi = USER_DEFAULT_SCREEN_DPI;
    // The system's text size in percent: the window scales by it too.
    int m_textScale = 100;
    bool m_comStarted = false;
    // The result area takes the focus once the window is on the screen: a
    // screen reader may pass over the focus of a window nobody can see.
    bool m_focusWhenShown = false;

    // The colours the window is drawn in: the design's, or the system's own
    // while the student has high contrast on (system).
    struct Colours
    {
        bool system = false;
        COLORREF window = 0;
        COLORREF label = 0;
        COLORREF raceBox = 0;
        COLORREF text = 0;          // the label's and the boxes' captions (system colours only)
        COLORREF windowText = 0;    // the result area's focus ring, on the window
        COLORREF indicatorFace = 0; // a locked box's
        COLORREF field = 0;         // an enabled box's indicator face
        COLORREF locked = 0;
        COLORREF buttonFace = 0;
        COLORREF buttonText = 0;
        COLORREF buttonLight = 0;
        COLORREF buttonDark = 0;
    } m_colours;

    std::array<HWND, 2> Text1{};
    std::array<HWND, 2> m_textNames{};
    HWND Label1 = nullptr;
    std::array<HWND, RaceCount> Check1{};
    HWND Command1 = nullptr;

    GdiObject<HFONT> m_font;
    GdiObject<HBRUSH> m_windowBrush;
    GdiObject<HBRUSH> m_labelBrush;
    GdiObject<HBRUSH> m_raceBoxBrush;
    GdiObject<HBRUSH> m_clearButtonBrush;

    WindowCore m_core{*this};
};
