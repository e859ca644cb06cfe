#pragma once

#include "ParentSelection.h"
#include "WindowSurface.h"

#include <QWidget>

#include <array>

class QLabel;
class ColourButton;
class RaceCheckBox;
class TextBox;

// The program's only window. It lays out the controls, implements the window
// operations over them and forwards the load, race box and clear notifications
// to the selection it owns. It decides nothing itself.
class MainForm : public QWidget, public WindowSurface
{
    Q_OBJECT

public:
    explicit MainForm(QWidget *parent = nullptr);
    ~MainForm() override;

    const ParentSelection &selection() const { return m_selection; }

    void EnableRaceBox(RaceIndex i, bool enabled) override;
    void UncheckRaceBox(RaceIndex i) override;
    std::u16string RaceBoxCaption(RaceIndex i) const override;
    std::u16string ResultText() const override;
    void SetResultText(const std::u16string &text) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RaceCheckBox *raceBox(RaceIndex i) const;
    void focusResultArea();

    std::array<TextBox *, 2> Text1{};
    QLabel *Label1 = nullptr;
    std::array<RaceCheckBox *, RaceCount> Check1{};
    ColourButton *Command1 = nullptr;

    ParentSelection m_selection{*this};
};
