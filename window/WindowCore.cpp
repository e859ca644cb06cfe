#include "WindowCore.h"

#include "BuildInfo.h"

#include <algorithm>
#include <cmath>

void WindowCore::load(const std::u16string &initialText)
{
    m_resultText = initialText;
    m_controls.showResultText(m_resultText);
    m_controls.putResultCaret(0);
    // The result area is first in the tab order: the essay is what a screen
    // reader reads when the window opens.
    moveFocusToResultArea();
    m_selection.OnWindowLoad();
}

void WindowCore::raceBoxToggled(RaceIndex i)
{
    // A second pick locks the boxes. The focus goes to the answer before the
    // box it is on is greyed, so it does not wander through the boxes to the
    // button, and a screen reader announces the result area, then the verdict
    // at the caret. Inside a reset the count is -1 or 0, never 1.
    if (m_selection.ClickCount() == 1)
        moveFocusToResultArea();
    m_selection.OnRaceBoxClick(i);
}

void WindowCore::clearPressed()
{
    // The focus goes first, so a screen reader reads the prompt that follows
    // as the line at the caret.
    moveFocusToResultArea();
    m_selection.OnClearClick(0);
}

void WindowCore::moveFocusToResultArea()
{
    // Only when the focus is elsewhere: given again, a toolkit may take it for
    // a new focus (another focus event for a screen reader, the selection
    // reset), and nothing the student did asked for one.
    if (!m_controls.resultAreaHasFocus())
        m_controls.focusResultArea();
}

void WindowCore::EnableRaceBox(RaceIndex i, bool enabled)
{
    m_controls.setRaceBoxEnabled(i, enabled);
}

void WindowCore::UncheckRaceBox(RaceIndex i)
{
    // A toolkit notifies a change made by the program in its own way, or not
    // at all; the click is raised here, once, and runs to its end before this
    // returns.
    if (!m_controls.isRaceBoxChecked(i))
        return;
    m_controls.uncheckRaceBoxQuietly(i);
    m_selection.OnRaceBoxClick(i);
}

std::u16string WindowCore::RaceBoxCaption(RaceIndex i) const
{
    return m_controls.raceBoxCaption(i);
}

std::u16string WindowCore::ResultText() const
{
    return m_resultText;
}

void WindowCore::SetResultText(const std::u16string &text)
{
    m_resultText = text;
    m_controls.showResultText(m_resultText);
    m_controls.putResultCaret(lastLineStart(m_resultText));
}

std::size_t lastLineStart(std::u16string_view text)
{
    std::u16string_view body = text;
    if (body.ends_with(LineBreak))
        body.remove_suffix(LineBreak.size());
    const std::size_t at = body.rfind(LineBreak);
    return at == std::u16string_view::npos ? 0 : at + LineBreak.size();
}

std::size_t lineFeedOffset(std::u16string_view text, std::size_t offset)
{
    std::size_t breaks = 0;
    for (std::size_t at = text.find(LineBreak); at != std::u16string_view::npos && at < offset;
         at = text.find(LineBreak, at + LineBreak.size()))
        ++breaks;
    return offset - breaks;
}

std::u16string windowTitle()
{
    std::u16string title;
    for (const char *c = SiteAddress; *c; ++c)
        title.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
    return title.append(u"  ").append(design::Title);
}

Point placeWindow(const design::Rect &workArea, int width, int height)
{
    return {std::max(workArea.x, workArea.x + (workArea.width - width) / 2),
            std::max(workArea.y, workArea.y + (workArea.height - height) / 2)};
}

Point keepOnWorkArea(const design::Rect &workArea, const design::Rect &window)
{
    const auto along = [](int at, int size, int start, int length) {
        return std::max(start, std::min(at, start + length - size));
    };
    return {along(window.x, window.width, workArea.x, workArea.width),
            along(window.y, window.height, workArea.y, workArea.height)};
}

FittingScale fittingScale(double asked, const design::Rect &workArea,
                          const std::function<Size(double)> &frameAt)
{
    const auto fits = [&](double percent) {
        const Size frame = frameAt(percent);
        return frame.width <= workArea.width && frame.height <= workArea.height;
    };
    if (fits(asked))
        return {asked, true};
    const double floor = std::min(asked, 100.0);
    // The whole percents below the asked one (no ceil: the Windows program
    // would link mingw-w64's for it).
    int below = static_cast<int>(asked);
    if (below >= asked)
        --below;
    for (int percent = below; percent > floor; --percent)
        if (fits(percent))
            return {static_cast<double>(percent), false};
    return {floor, false};
}

int textScalePercent(long value)
{
    if (value < TextScaleMin)
        return TextScaleMin;
    return value > TextScaleMax ? TextScaleMax : static_cast<int>(value);
}

PageLayout pageLayout(const PageView &v, const PageView &start)
{
    const double fit = std::min(v.width / design::ClientWidth, v.height / design::ClientHeight);
    const double byWindow =
        std::min({v.outerWidth / v.width, v.outerHeight / v.height, v.pixelRatio});
    const bool sameScreen = std::abs(v.screenPixels - start.screenPixels) <= 2.0;
    const double byRatio = sameScreen ? v.pixelRatio / start.pixelRatio : 1.0;
    // A window smaller than its viewport when the page opened had not been
    // shown yet (headless Chromium's may measure 0): no frame to measure.
    const double frameWidth = start.outerWidth - start.width;
    const double frameHeight = start.outerHeight - start.height;
    const double byFrame = frameWidth >= 0 && frameHeight >= 0
                               ? std::min((v.outerWidth - frameWidth) / v.width,
                                          (v.outerHeight - frameHeight) / v.height)
                               : 1.0;
    double zoom = std::max({byWindow, byRatio, byFrame});
    // The smallest step of a browser's zoom is 110 %: below that, window
    // frames and rounding.
    if (!(zoom >= 1.08))
        zoom = 1.0;
    const double targetUnit = design::MinTargetSpacing / design::raceBoxRect(0).height;
    const bool spaced = fit * design::RaceBoxPitch >= design::MinTargetSpacing;
    const bool textLarger = v.textScale > 1.02 || v.drawnTextScale > 1.15;
    if (zoom == 1.0 && !textLarger && spaced)
        return {false, fit, zoom};
    return {true, std::max(fit * zoom, targetUnit), zoom};
}
