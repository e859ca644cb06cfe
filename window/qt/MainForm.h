#pragma once

#include "WindowControls.h"
#include "WindowCore.h"

#include <QColor>
#include <QWidget>

#include <array>

class QLabel;
class ColourButton;
class RaceCheckBox;
class TextBox;

// The program's only window on Linux, over Qt Widgets. It lays out the
// controls, gives the window core its primitives over them and forwards the
// controls' signals to it. It decides nothing itself.
class MainForm : public QWidget, private WindowControls
{
    Q_OBJECT

public:
    explicit MainForm(QWidget *parent = nullptr);
    ~MainForm() override;

    WindowCore &core() { return m_core; }
    const ParentSelection &selection() const { return m_core.selection(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The layout's scale against the screen's: 1, or less where the window
    // would not fit the screen's work area whole (fittingScale).
    double fittingFactor() const;
    void layOut();
    bool highContrast() const;
    void applyColours();
    RaceCheckBox *raceBox(RaceIndex i) const;
    QWidget *control(design::Control c) const;

    void setRaceBoxEnabled(RaceIndex i, bool enabled) override;
    bool isRaceBoxChecked(RaceIndex i) const override;
    void uncheckRaceBoxQuietly(RaceIndex i) override;
    std::u16string raceBoxCaption(RaceIndex i) const override;
    void showResultText(const std::u16string &text) override;
    bool resultAreaHasFocus() const override;
    void focusResultArea() override;
    void putResultCaret(std::size_t offset) override;

    std::array<TextBox *, 2> Text1{};
    QLabel *Label1 = nullptr;
    std::array<RaceCheckBox *, RaceCount> Check1{};
    ColourButton *Command1 = nullptr;

    double m_fit = 1.0;
    QColor m_windowColour;
    // The text colour on the window, for the result area's focus ring.
    QColor m_windowTextColour;

    WindowCore m_core{*this};
};
