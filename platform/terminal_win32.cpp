#include <io.h>
#include <windows.h>

#include "platform/terminal.h"

namespace tarvo {

bool IsTerminal(StandardStream stream) {
    // _isatty is true for any character device, NUL among them; only a console has a mode.
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(static_cast<int>(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

bool IsStreamOpen(StandardStream stream) {
    const intptr_t handle = ::_get_osfhandle(static_cast<int>(stream));
    return handle != -1 && handle != -2;
}

std::size_t TerminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) {
        const int columns = info.srWindow.Right - info.srWindow.Left + 1;
        if (columns > 0) {
            return static_cast<std::size_t>(columns);
        }
    }
    return 80;
}

std::string SystemRelease() {
    // GetVersionEx reports what the program's manifest allows; ntdll's RtlGetVersion the truth.
    using GetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const auto get = ntdll != nullptr ? reinterpret_cast<GetVersion>(reinterpret_cast<void*>(
                                            GetProcAddress(ntdll, "RtlGetVersion")))
                                      : nullptr;
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (get == nullptr || get(&version) != 0) {
        return {};
    }
    return "Windows " + std::to_string(version.dwMajorVersion) + "." +
           std::to_string(version.dwMinorVersion) + "." + std::to_string(version.dwBuildNumber) +
           " x86_64";
}

std::tm UtcCalendar(std::time_t seconds) {
    std::tm utc{};
    ::gmtime_s(&utc, &seconds);
    return utc;
}

}  // namespace tarvo
