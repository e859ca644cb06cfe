#include "Verdict.h"

#include "WindowSurface.h"

namespace {

constexpr std::u16string_view Heading = u"Избрана раса на родители:";
constexpr std::u16string_view PurebredPrefix = u"Чистокръвен представител на ";
constexpr std::u16string_view Mulatto = u"Детето е мулат!";
constexpr std::u16string_view Mestizo = u"Детето е метис!";
constexpr std::u16string_view Zambo = u"Детето е самбо!";
constexpr std::u16string_view NoTerm = u"Няма установен термин!";

bool isPair(RaceIndex first, RaceIndex second, RaceIndex a, RaceIndex b)
{
    return (first == a && second == b) || (first == b && second == a);
}

// The transcript is built in the result area itself, one line at a time, each
// line read back and extended, so what is shown is always what was written.
void appendLine(WindowSurface &surface, std::u16string_view line)
{
    std::u16string text = surface.ResultText();
    text.append(line);
    text.append(LineBreak);
    surface.SetResultText(text);
}

} // namespace

void ListParents(WindowSurface &surface, RaceIndex FirstParent, RaceIndex SecondParent)
{
    std::u16string heading(Heading);
    heading.append(LineBreak);
    surface.SetResultText(heading);
    appendLine(surface, surface.RaceBoxCaption(FirstParent));
    appendLine(surface, surface.RaceBoxCaption(SecondParent));
}

void ShowVerdict(WindowSurface &surface, RaceIndex FirstParent, RaceIndex SecondParent)
{
    ListParents(surface, FirstParent, SecondParent);

    // The rules are tested one after the other; their conditions exclude one
    // another, so exactly one verdict line is written.
    bool TermFound = false;
    if (FirstParent == SecondParent) {
        std::u16string line(PurebredPrefix);
        line.append(surface.RaceBoxCaption(FirstParent));
        appendLine(surface, line);
        TermFound = true;
    }
    if (isPair(FirstParent, SecondParent, Europeoid, Negroid)) {
        appendLine(surface, Mulatto);
        TermFound = true;
    }
    if (isPair(FirstParent, SecondParent, Europeoid, NativeAmerican)) {
        appendLine(surface, Mestizo);
        TermFound = true;
    }
    if (isPair(FirstParent, SecondParent, Negroid, NativeAmerican)) {
        appendLine(surface, Zambo);
        TermFound = true;
    }
    if (!TermFound)
        appendLine(surface, NoTerm);
}
