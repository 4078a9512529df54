#pragma once
// The port, pump and port list of a build without Qt: Win32's on Windows, termios and poll's
// elsewhere. tarvo-cli's serial connection names these and nothing of either system.

#ifdef _WIN32
#include "platform/win32_com_port.h"
#include "platform/win32_event_pump.h"
#include "platform/win32_port_enumerator.h"
#else
#include "platform/posix_com_port.h"
#include "platform/posix_event_pump.h"
#include "platform/posix_port_enumerator.h"
#endif

namespace tarvo {

#ifdef _WIN32
using NativeComPort = Win32ComPort;
using NativeEventPump = Win32EventPump;
using NativePortEnumerator = Win32PortEnumerator;
#else
using NativeComPort = PosixComPort;
using NativeEventPump = PosixEventPump;
using NativePortEnumerator = PosixPortEnumerator;
#endif

}  // namespace tarvo
