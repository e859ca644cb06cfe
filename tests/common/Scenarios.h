#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The window scenarios and the expected transcripts of scenarios.json, for
// the C++ drivers: the logic's table, the window core's and each front end's
// window tests read the same data. Texts are UTF-8 as in the file.
namespace scenarios {

struct Pair
{
    int first;
    int second;
    std::string name;       // "Europeoid + Negroid"
    std::string verdict;    // the fourth line
    std::string transcript; // all four lines, each ended by CR LF
};

struct Expect
{
    std::optional<bool> boxesEnabled;
    std::optional<std::vector<int>> checked;
    std::optional<std::string> result; // "@essay" for the start-up text
    std::optional<std::string> focus;
    std::optional<std::string> caretLine;
    std::optional<std::size_t> caretOffset;
    // The control that last took the focus did so while the boxes were still
    // available: a screen reader never lands on a greyed box on the way.
    std::optional<std::string> focusBeforeGrey;
};

struct Step
{
    // Window: "reactivate", another window of the driver's activated, then
    // this one again, as a student switching programs does. Drag: the mouse
    // pressed at `at`, moved and released at `to`.
    enum class Kind { Click, Drag, Key, Window, Expect } kind;
    std::string target;                    // a control's name, a key, or what the window does
    std::optional<std::pair<int, int>> at; // design pixels from the control's top left
    Expect expect;
    int count = 1;            // clicks in one place: 2 is a double click
    std::pair<int, int> to{}; // where a drag ends; may lie outside the control
};

struct Scenario
{
    std::string name;
    std::vector<Step> steps;
};

// A path given in UTF-8, as the build writes the source folder's. On Windows a
// narrow path is read in the ANSI code page, and a checkout in
// "~/Учебни материали/..." would not be found there.
inline std::filesystem::path utf8Path(const std::string &path)
{
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

inline const nlohmann::json &document()
{
    static const nlohmann::json doc = [] {
        std::ifstream file(utf8Path(SCENARIOS_FILE), std::ios::binary);
        if (!file)
            throw std::runtime_error("cannot read " SCENARIOS_FILE);
        return nlohmann::json::parse(file);
    }();
    return doc;
}

inline std::string prompt()
{
    return document().at("prompt").get<std::string>();
}

// The window's caption after the site address and its two blanks.
inline std::string title()
{
    return document().at("title").get<std::string>();
}

// What the window and the first box tell a screen-reader user to do.
inline std::string guide()
{
    return document().at("guide").get<std::string>();
}

struct Rgb
{
    int red;
    int green;
    int blue;
    bool operator==(const Rgb &) const = default;
    // As 0xRRGGBB.
    unsigned value() const
    {
        return static_cast<unsigned>(red) << 16 | static_cast<unsigned>(green) << 8 |
               static_cast<unsigned>(blue);
    }
};

// A colour of the design by its name: "window", "label", "raceBox",
// "clearButton".
inline Rgb colour(const std::string &name)
{
    const std::string hex = document().at("colours").at(name).get<std::string>();
    const auto part = [&](std::size_t at) { return std::stoi(hex.substr(at, 2), nullptr, 16); };
    return {part(1), part(3), part(5)};
}

// A point of the client area, in design pixels, and the colour a window
// shows there.
struct ColourPoint
{
    std::string where;
    int x;
    int y;
    Rgb colour;
    std::string colourName; // the design's name of it: window, label, raceBox, clearButton
};

inline std::vector<ColourPoint> colourPoints()
{
    std::vector<ColourPoint> list;
    for (const nlohmann::json &p : document().at("colourPoints"))
        list.push_back({p.at("where").get<std::string>(), p.at("at").at(0).get<int>(),
                        p.at("at").at(1).get<int>(), colour(p.at("colour").get<std::string>()),
                        p.at("colour").get<std::string>()});
    return list;
}

inline std::vector<std::string> captions()
{
    return document().at("captions").get<std::vector<std::string>>();
}

inline std::vector<Pair> pairs()
{
    std::vector<Pair> list;
    for (const nlohmann::json &p : document().at("pairs"))
        list.push_back({p.at("first").get<int>(), p.at("second").get<int>(),
                        p.at("name").get<std::string>(), p.at("verdict").get<std::string>(),
                        p.at("transcript").get<std::string>()});
    return list;
}

template <typename T> std::optional<T> field(const nlohmann::json &object, const char *name)
{
    if (!object.contains(name))
        return std::nullopt;
    return object.at(name).get<T>();
}

inline Expect expectFrom(const nlohmann::json &e)
{
    Expect expect{field<bool>(e, "boxesEnabled"),          field<std::vector<int>>(e, "checked"),
                  field<std::string>(e, "result"),         field<std::string>(e, "focus"),
                  field<std::string>(e, "caretLine"),      field<std::size_t>(e, "caretOffset"),
                  field<std::string>(e, "focusBeforeGrey")};
    // "@pair F S": the transcript of that pair, from the pairs' table.
    if (expect.result && expect.result->starts_with("@pair ")) {
        const std::string wanted = *expect.result;
        expect.result.reset();
        for (const Pair &p : pairs())
            if (wanted == "@pair " + std::to_string(p.first) + " " + std::to_string(p.second))
                expect.result = p.transcript;
        if (!expect.result)
            throw std::runtime_error("no such pair: " + wanted);
    }
    return expect;
}

inline std::pair<int, int> pointFrom(const nlohmann::json &p)
{
    return {p.at(0).get<int>(), p.at(1).get<int>()};
}

inline Step stepFrom(const nlohmann::json &step)
{
    if (step.contains("click")) {
        std::optional<std::pair<int, int>> at;
        if (step.contains("at"))
            at = pointFrom(step.at("at"));
        return {
            Step::Kind::Click, step.at("click").get<std::string>(), at, {}, step.value("count", 1)};
    }
    if (step.contains("drag"))
        return {Step::Kind::Drag,
                step.at("drag").get<std::string>(),
                pointFrom(step.at("from")),
                {},
                1,
                pointFrom(step.at("to"))};
    if (step.contains("key"))
        return {Step::Kind::Key, step.at("key").get<std::string>(), std::nullopt, {}};
    if (step.contains("window"))
        return {Step::Kind::Window, step.at("window").get<std::string>(), std::nullopt, {}};
    return {Step::Kind::Expect, {}, std::nullopt, expectFrom(step.at("expect"))};
}

// The listed scenarios; one with set-ups once after each set-up's steps.
inline std::vector<Scenario> all()
{
    std::vector<Scenario> list;
    for (const nlohmann::json &s : document().at("scenarios")) {
        const std::string name = s.at("name").get<std::string>();
        std::vector<std::pair<std::string, nlohmann::json>> setups;
        if (s.contains("setups"))
            for (const auto &[label, steps] : s.at("setups").items())
                setups.emplace_back(label, steps);
        else
            setups.emplace_back("", nlohmann::json::array());
        for (const auto &[label, steps] : setups) {
            Scenario scenario{name, {}};
            if (const std::size_t at = name.find("{setup}"); at != std::string::npos)
                scenario.name.replace(at, 7, label);
            for (const nlohmann::json &step : steps)
                scenario.steps.push_back(stepFrom(step));
            for (const nlohmann::json &step : s.at("steps"))
                scenario.steps.push_back(stepFrom(step));
            list.push_back(std::move(scenario));
        }
    }
    return list;
}

// The line of a CR LF text that starts at offset, or nothing when no line
// starts there.
inline std::optional<std::u16string> lineStartingAt(const std::u16string &text, std::size_t offset)
{
    if (offset > text.size() ||
        (offset > 0 && (offset < 2 || text.compare(offset - 2, 2, u"\r\n") != 0)))
        return std::nullopt;
    const std::size_t end = text.find(u"\r\n", offset);
    return text.substr(offset, end == std::u16string::npos ? std::u16string::npos : end - offset);
}

} // namespace scenarios
