#pragma once

#include "Drawing.h"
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
    // The scale it is drawn at, in percent of the design's size.
    double scalePercent() const { return m_scale.factor() * 100; }

private:
    HWND control(design::Control c) const;
    HWND raceBox(RaceIndex i) const { return Check1.at(static_cast<std::size_t>(i)); }

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool createControls();
    void describe();
    // The window at a DPI, on a monitor with this work area.
    void applyDpi(UINT dpi, const design::Rect &workArea);
    // The window's frame around the client area at a scale and its DPI; the
    // work area of its monitor (MONITOR_DEFAULTTO...).
    SIZE frameSize(const drawing::Scale &at) const;
    design::Rect workArea(DWORD which) const;
    void placeOnMonitor();
    void followTextScale();
    void onCommand(int id, int code);
    RECT resultRing() const;
    void loadColours();
    drawing::Scale scale() const;
    // The scale the DPI and the text size ask for, or the largest that fits
    // the work area (fittingScale).
    drawing::Scale fittedScale(const design::Rect &workArea) const;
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
    // What the window is drawn at: from the DPI and the text size, fitted to
    // the work area.
    drawing::Scale m_scale;
    bool m_comStarted = false;
    // The result area takes the focus once the window is on the screen: a
    // screen reader may pass over the focus of a window nobody can see.
    bool m_focusWhenShown = false;

    drawing::Colours m_colours;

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
