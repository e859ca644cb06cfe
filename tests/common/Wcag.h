#pragma once

// WCAG 2's contrast thresholds, as the tests hold the window to them: written
// here, not taken from the design data, so that a program whose own
// constants drift (a locked grey at 3:1) fails rather than passes with them.
namespace wcag {

// Text: a caption, a locked box's caption (1.4.3).
inline constexpr double BodyText = 4.5;
// What shows a control and its state: an indicator, a tick, a focus ring
// (1.4.11).
inline constexpr double Graphic = 3.0;

} // namespace wcag
