#pragma once

#include <array>
#include <string>
#include <utility>

// What a student sees, worked out from the three states of the selection
// (Ready, One pick, Locked) and the expected transcripts, without asking the
// program: the random tests of every front end hold the window against it.
class Model
{
public:
    enum class State { Ready, OnePick, Locked };
    // The focus chain as the student meets it with Tab: the result area, the
    // four boxes, the clear button.
    enum Focus { Result = 0, Box0 = 1, Button = 5 };
    using Transcripts = std::array<std::array<std::u16string, 4>, 4>;

    State state = State::Ready;
    std::array<bool, 4> checked{};
    int first = -1;
    std::u16string result;
    int focus = Result;

    Model(std::u16string essay, Transcripts transcripts)
        : result(std::move(essay)), m_transcripts(std::move(transcripts))
    {
    }

    bool boxesEnabled() const { return state != State::Locked; }
    int count() const { return state == State::Ready ? 0 : state == State::OnePick ? 1 : 2; }
    // The caret is where the lock or Чисти put it, at the start of the
    // result's last line (the verdict, the prompt) with nothing selected, and
    // nothing has moved it since: only a press in the result area does.
    bool answered() const { return m_answered; }

    void clickBox(int i)
    {
        if (!boxesEnabled())
            return; // a greyed box ignores the click
        focus = Box0 + i;
        toggle(i);
    }
    // Pressed on box i and released off it: a box that takes input takes the
    // focus and stays as it was.
    void dragOffBox(int i)
    {
        if (boxesEnabled())
            focus = Box0 + i;
    }
    void clickClear() { clear(); }
    // A click, a double click or a drag in the result area: the focus goes
    // there, the text stays.
    void pressResult()
    {
        m_answered = false;
        focus = Result;
    }
    // A click on the title label or the window's background, another window
    // activated and this one again, the window resized: nothing changes.
    void elsewhere() {}
    void space()
    {
        if (focus == Button)
            clear();
        else if (focus >= Box0 && focus < Button)
            toggle(focus - Box0);
    }
    void enter()
    {
        if (focus == Button)
            clear(); // a box and the result area ignore Enter
    }
    void escape() {} // closes nothing and changes nothing
    void tab() { step(1); }
    void backTab() { step(5); }

private:
    // Round the focus chain by `by` places, over the greyed boxes.
    void step(int by)
    {
        do
            focus = (focus + by) % 6;
        while (!boxesEnabled() && focus >= Box0 && focus < Button);
    }
    void toggle(int i)
    {
        checked[static_cast<std::size_t>(i)] = !checked[static_cast<std::size_t>(i)];
        if (state == State::Ready) {
            first = i;
            state = State::OnePick;
            return;
        }
        state = State::Locked;
        result = m_transcripts[static_cast<std::size_t>(first)][static_cast<std::size_t>(i)];
        // The lock takes the focus to the answer, wherever it was.
        focus = Result;
        m_answered = true;
    }
    void clear()
    {
        // The clear button hands the focus to the result area, which then
        // shows the prompt.
        focus = Result;
        state = State::Ready;
        checked = {};
        result = u"Направете своя избор!";
        m_answered = true;
    }

    Transcripts m_transcripts;
    bool m_answered = false;
};
