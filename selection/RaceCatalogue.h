#pragma once

#include <cstdint>
#include <string>

// The element index of a race box in Check1. Only 0 to 3 is ever produced.
using RaceIndex = std::int16_t;

inline constexpr RaceIndex Europeoid = 0;
inline constexpr RaceIndex Mongoloid = 1;
inline constexpr RaceIndex Negroid = 2;
inline constexpr RaceIndex NativeAmerican = 3;

inline constexpr RaceIndex RaceCount = 4;

// Every line of the transcript ends in CR LF, the last one included.
inline constexpr std::u16string_view LineBreak = u"\r\n";
