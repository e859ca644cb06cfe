// What a Windows screen reader is given, heard from outside the program as
// a screen reader hears it: out-of-context WinEvents, each object asked for
// through oleacc (AccessibleObjectFromEvent), and for a text box the line at
// its caret and its selection from the control itself.
//
//   naslednik_msaa_client PROGRAM.exe
//
// Starts the program and prints one JSON line for each event to standard
// output: {"event": "ready", "controls": {...}} with each control's rectangle
// on the screen once the program's window is shown, and {"event": "focus", "name": ..., "id": ...,
// "visible": ..., "line": ..., "selection": [start, end]} for each focus event. It ends when the
// program ends, or after two minutes (then with status 2).
#include "ControlIds.h"

#include <windows.h>

#include <initguid.h>

#include <oleacc.h>

#include <string>
#include <vector>

namespace {

constexpr wchar_t ProgramClass[] = L"NaslednikMainForm";
DWORD programId = 0;
HWND programWindow = nullptr;

std::string utf8(const std::wstring &s)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

std::string json(const std::wstring &s)
{
    std::string out = "\"";
    for (const char c : utf8(s)) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            wsprintfA(escaped, "\\u%04x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

void say(const std::string &line)
{
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

std::string rect(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    char text[64];
    wsprintfA(text, "[%ld,%ld,%ld,%ld]", r.left, r.top, r.right - r.left, r.bottom - r.top);
    return text;
}

void ready()
{
    std::string line = "{\"event\":\"ready\",\"controls\":{";
    const auto add = [&](const std::string &name, int id) {
        if (line.back() != '{')
            line += ',';
        line += '"';
        line += name;
        line += "\":";
        line += rect(GetDlgItem(programWindow, id));
    };
    add("Text1_0", controlIds::TextBox);
    for (int i = 0; i < 4; ++i)
        add("Check1_" + std::to_string(i), controlIds::RaceBox + i);
    add("Command1_0", controlIds::ClearButton);
    line += "}}";
    say(line);
}

// The line of a multi-line text box at its caret, and its selection.
std::string caretLine(HWND edit)
{
    const auto sel = static_cast<DWORD>(SendMessageW(edit, EM_GETSEL, 0, 0));
    const DWORD start = LOWORD(sel);
    const DWORD end = HIWORD(sel);
    const auto line = static_cast<WPARAM>(SendMessageW(edit, EM_LINEFROMCHAR, start, 0));
    const auto from = static_cast<std::size_t>(SendMessageW(edit, EM_LINEINDEX, line, 0));
    const auto length = static_cast<std::size_t>(SendMessageW(edit, EM_LINELENGTH, from, 0));
    // Another process's control gives its text only to WM_GETTEXT itself.
    const auto size = static_cast<std::size_t>(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0));
    std::wstring text(size + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(edit, WM_GETTEXT, size + 1, reinterpret_cast<LPARAM>(text.data()))));
    const std::wstring at = from <= text.size() ? text.substr(from, length) : std::wstring();
    return ",\"line\":" + json(at) + ",\"selection\":[" + std::to_string(start) + "," +
           std::to_string(end) + "]";
}

// Told one at a time, in the order they came: asking the program about one
// event (a message to it) lets the next event's call in before the first is
// told, as it would a screen reader that answered inside the hook.
void tell(HWND hwnd, LONG object, LONG child)
{
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (!hwnd || process != programId)
        return;
    IAccessible *acc = nullptr;
    VARIANT self{};
    std::wstring name = L"(none)";
    if (SUCCEEDED(AccessibleObjectFromEvent(hwnd, static_cast<DWORD>(object),
                                            static_cast<DWORD>(child), &acc, &self)) &&
        acc) {
        BSTR value = nullptr;
        if (SUCCEEDED(acc->get_accName(self, &value)) && value)
            name = value;
        SysFreeString(value);
        acc->Release();
    }
    wchar_t cls[64]{};
    GetClassNameW(hwnd, cls, 64);
    const bool edit = lstrcmpiW(cls, L"Edit") == 0;
    say("{\"event\":\"focus\",\"name\":" + json(name) +
        ",\"id\":" + std::to_string(GetDlgCtrlID(hwnd)) +
        ",\"visible\":" + (IsWindowVisible(GetAncestor(hwnd, GA_ROOT)) ? "true" : "false") +
        (edit ? caretLine(hwnd) : std::string()) + "}");
}

struct Pending
{
    HWND hwnd;
    LONG object;
    LONG child;
};
std::vector<Pending> pending;

void CALLBACK onEvent(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG child, DWORD, DWORD)
{
    pending.push_back({hwnd, object, child});
}

void tellPending()
{
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const Pending p = pending[i];
        tell(p.hwnd, p.object, p.child);
    }
    pending.clear();
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        say("usage: naslednik_msaa_client PROGRAM.exe");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Set before the program starts: nothing it does is missed.
    HWINEVENTHOOK focus = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, onEvent,
                                          0, 0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    if (!focus) {
        say("{\"event\":\"error\",\"what\":\"SetWinEventHook failed\"}");
        return 2;
    }
    std::wstring command = L"\"" + std::wstring(argv[1]) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(argv[1], command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started)) {
        say("{\"event\":\"error\",\"what\":\"the program did not start: " +
            std::to_string(GetLastError()) + "\"}");
        return 2;
    }
    programId = started.dwProcessId;
    const DWORD deadline = GetTickCount() + 120000;
    int status = 0;
    for (;;) {
        const DWORD left = deadline - GetTickCount();
        if (static_cast<LONG>(left) <= 0) {
            say("{\"event\":\"error\",\"what\":\"the program did not end within two minutes\"}");
            TerminateProcess(started.hProcess, 3);
            status = 2;
            break;
        }
        // Woken at least every 20 ms: an event's call may come inside the
        // wait itself, which then goes on waiting.
        const DWORD woke = MsgWaitForMultipleObjects(1, &started.hProcess, FALSE,
                                                     left < 20 ? left : 20, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0)
            break;
        // The window is ready once it is on the screen (this system tells
        // no WinEvent of that).
        if (!programWindow) {
            HWND found = FindWindowW(ProgramClass, nullptr);
            DWORD owner = 0;
            GetWindowThreadProcessId(found, &owner);
            if (found && owner == programId && IsWindowVisible(found)) {
                programWindow = found;
                ready();
            }
        }
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        tellPending();
    }
    // Events still queued are told before the end.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    tellPending();
    DWORD code = 0;
    GetExitCodeProcess(started.hProcess, &code);
    say("{\"event\":\"end\",\"status\":" + std::to_string(code) + "}");
    UnhookWinEvent(focus);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    CoUninitialize();
    return status;
}
