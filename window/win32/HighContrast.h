#pragma once

// Whether the student has turned on the system's high contrast
// (SPI_GETHIGHCONTRAST). On its own in HighContrast.cpp: the one question the
// window asks the system about it.
bool highContrastAsked();
