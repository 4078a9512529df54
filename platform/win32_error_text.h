#pragma once
// A Win32 error code in the system's own words, for the detail in brackets after our texts; the
// UTF-8 and UTF-16 conversions every Win32 file and port call needs. Part of tarvo_system, below
// the port and the file calls alike.

#include <windows.h>

#include <string>

namespace tarvo {

std::string Win32ErrorText(DWORD error);

// A UTF-8 text as the UTF-16 that the W functions take, and back.
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);

}  // namespace tarvo
