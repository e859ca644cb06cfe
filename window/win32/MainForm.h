#pragma once

#include "GdiObject.h"
#include "ParentSelection.h"
#include "WindowSurface.h"

#include <windows.h>

#include <commctrl.h>

#include <array>
#include <string>

// The program's only window on Windows, over the system's standard controls.
// It lays out the controls, implements the window operations over them and
// forwards the load, race box and clear notifications to the selection it
// owns. It decides nothing itself.
class MainForm : public WindowSurface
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

    const ParentSelection &selection() const { return m_selection; }
    UINT dpi() const { return m_dpi; }
    HWND raceBox(RaceIndex i) const { return Check1.at(static_cast<std::size_t>(i)); }
    HWND clearButton() const { return Command1; }
    HWND textBox(int i) const { return Text1.at(static_cast<std::size_t>(i)); }
    HWND label() const { return Label1; }

    void EnableRaceBox(RaceIndex i, bool enabled) override;
    void UncheckRaceBox(RaceIndex i) override;
    std::u16string RaceBoxCaption(RaceIndex i) const override;
    std::u16string ResultText() const override;
    void SetResultText(const std::u16string &text) override;

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();
    void applyDpi(UINT dpi);
    void placeOnMonitor();
    void onCommand(int id, int code);
    void clear();
    void drawClearButton(const DRAWITEMSTRUCT &item) const;
    LRESULT drawLockedRaceBox(const NMCUSTOMDRAW &draw) const;
    void focusResultArea();
    int scaled(int designPixels) const;

    HWND m_hwnd = nullptr;
    HINSTANCE m_instance = nullptr;
    UINT m_dpi = USER_DEFAULT_SCREEN_DPI;
    HWND m_lastFocus = nullptr;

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

    ParentSelection m_selection{*this};
};
