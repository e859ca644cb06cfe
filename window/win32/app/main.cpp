#include "BuildInfo.h"
#include "MainForm.h"

#include <commctrl.h>

#include <string>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    // The check boxes and buttons of the common controls named in the manifest.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    MainForm form(instance);
    if (!form.hwnd()) {
        const DWORD error = GetLastError();
        wchar_t *reason = nullptr;
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                           FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t *>(&reason), 0, nullptr);
        std::wstring text = L"Прозорецът на програмата не може да бъде създаден.\r\n";
        text += reason ? reason : (L"Код на грешката: " + std::to_wstring(error));
        LocalFree(reason);
        MessageBoxW(nullptr, text.c_str(), ProductNameWide, MB_OK | MB_ICONERROR);
        return 1;
    }
    form.show(showCommand);

    MSG msg;
    BOOL got;
    while ((got = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
        if (!form.translate(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return got < 0 ? 1 : static_cast<int>(msg.wParam);
}
