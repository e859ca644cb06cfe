#pragma once

#include "RaceCatalogue.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The expected transcript for every ordered pair of picks, written out from
// the rules rather than computed by the program's code: the one table that the
// logic's tests and both windows' tests check against.
namespace transcripts {

inline constexpr std::array<std::u16string_view, RaceCount> Captions{
    u"европеидна раса", u"монголоидна раса", u"негроидна раса", u"коренна американска раса"};
inline constexpr std::u16string_view Prompt = u"Направете своя избор!";

struct Case
{
    RaceIndex first;
    RaceIndex second;
    std::string name;       // "Europeoid + Negroid"
    std::u16string verdict; // the fourth line
    std::u16string text;    // all four lines, each ended by CR LF
};

inline std::u16string lines(std::initializer_list<std::u16string_view> parts)
{
    std::u16string text;
    for (std::u16string_view part : parts) {
        text.append(part);
        text.append(u"\r\n");
    }
    return text;
}

inline std::vector<Case> all()
{
    const char *names[] = {"Europeoid", "Mongoloid", "Negroid", "Native American"};
    const std::u16string_view noTerm = u"Няма установен термин!";
    // The term for each unordered pair, row = first, column = second.
    const std::u16string_view terms[4][4] = {
        {u"", noTerm, u"Детето е мулат!", u"Детето е метис!"},
        {noTerm, u"", noTerm, noTerm},
        {u"Детето е мулат!", noTerm, u"", u"Детето е самбо!"},
        {u"Детето е метис!", noTerm, u"Детето е самбо!", u""},
    };
    std::vector<Case> cases;
    for (RaceIndex a = 0; a < RaceCount; ++a) {
        for (RaceIndex b = 0; b < RaceCount; ++b) {
            const auto ua = static_cast<std::size_t>(a);
            const auto ub = static_cast<std::size_t>(b);
            std::u16string verdict(terms[ua][ub]);
            if (a == b)
                verdict = std::u16string(u"Чистокръвен представител на ").append(Captions[ua]);
            cases.push_back(
                {a, b, std::string(names[ua]) + " + " + names[ub], verdict,
                 lines({u"Избрана раса на родители:", Captions[ua], Captions[ub], verdict})});
        }
    }
    return cases;
}

} // namespace transcripts
