// The model of tests/common/Model.h as a command, for drivers that are not
// C++ (the page's, in Python): it plays the actions given as arguments from a
// fresh window and prints, for each, one line of JSON with what the student
// then sees.
//
//   naslednik_model ACTION...
//
// ACTION is box:I (a click on box I), dbox:I (a double click on it),
// dragoff:I (pressed on box I, released off it), clear, dclear (a double
// click on Чисти), result (a click, double click or drag in the result area),
// elsewhere (the label, the background, another window, a new size), tab,
// backtab, space, enter or escape. A line holds "checked" (four flags),
// "enabled", "focus" (the control's design name), "result" ("@essay" for the
// start-up text, "@pair F S" for the transcript of F and S, as the shared table
// writes them, otherwise the text itself) and "answered" (the caret still at
// the start of the result's last line, where the lock or Чисти put it). An unknown action ends it
// with status 2.
#include "Model.h"

#include <cstdio>
#include <string>
#include <utility>

namespace {

Model::Transcripts named()
{
    Model::Transcripts t;
    for (std::size_t f = 0; f < 4; ++f)
        for (std::size_t s = 0; s < 4; ++s) {
            const std::string name = "@pair " + std::to_string(f) + " " + std::to_string(s);
            t[f][s] = std::u16string(name.begin(), name.end());
        }
    return t;
}

// A JSON string: ASCII as it is, every other UTF-16 unit escaped.
std::string quoted(const std::u16string &text)
{
    std::string out = "\"";
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        }
    }
    return out + "\"";
}

bool play(Model &model, const std::string &action)
{
    // A box's action names the box after a colon: "box:2".
    if (const std::size_t colon = action.find(':'); colon != std::string::npos) {
        const std::string name = action.substr(0, colon);
        if (action.size() != colon + 2 || action.back() < '0' || action.back() > '3')
            return false;
        const int i = action.back() - '0';
        if (name == "box")
            model.clickBox(i);
        else if (name == "dbox") {
            model.clickBox(i);
            model.clickBox(i);
        } else if (name == "dragoff")
            model.dragOffBox(i);
        else
            return false;
        return true;
    }
    if (action == "dclear") {
        model.clickClear();
        model.clickClear();
        return true;
    }
    using Action = void (Model::*)();
    static const std::pair<const char *, Action> plain[] = {
        {"clear", &Model::clickClear},    {"result", &Model::pressResult},
        {"elsewhere", &Model::elsewhere}, {"tab", &Model::tab},
        {"backtab", &Model::backTab},     {"space", &Model::space},
        {"enter", &Model::enter},         {"escape", &Model::escape},
    };
    for (const auto &[name, act] : plain)
        if (action == name) {
            (model.*act)();
            return true;
        }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    static const char *const chain[] = {"Text1_0",  "Check1_0", "Check1_1",
                                        "Check1_2", "Check1_3", "Command1_0"};
    Model model(u"@essay", named());
    for (int a = 1; a < argc; ++a) {
        if (!play(model, argv[a])) {
            std::fprintf(stderr, "naslednik_model: no action %s\n", argv[a]);
            return 2;
        }
        std::string checked;
        for (bool c : model.checked)
            checked += std::string(checked.empty() ? "" : ",") + (c ? "true" : "false");
        std::printf("{\"checked\":[%s],\"enabled\":%s,\"focus\":\"%s\",\"result\":%s,"
                    "\"answered\":%s}\n",
                    checked.c_str(), model.boxesEnabled() ? "true" : "false", chain[model.focus],
                    quoted(model.result).c_str(), model.answered() ? "true" : "false");
    }
    return 0;
}
