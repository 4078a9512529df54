#include "platform/win32_com_port.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "link/line_speed.h"
#include "platform/win32_error_text.h"
#include "platform/win32_port_enumerator.h"

namespace tarvo {

namespace {

// The same bound as the Qt port's: the link asks for room for a burst of five at most.
constexpr std::size_t kOutputBufferBytes = 4096;
constexpr DWORD kReadChunk = 4096;

// "COM12" opens only as "\\.\COM12" from COM10 on; the prefix is right for every port.
std::wstring DeviceFileName(const std::string& path) {
    if (path.starts_with("\\\\.\\")) {
        return Utf8ToWide(path);
    }
    return L"\\\\.\\" + Utf8ToWide(path);
}

// The texts and their kinds are the Linux port's, so a script reads the same words and gets
// the same exit code on either system.
std::string DescribeOpenFailure(DWORD error, const std::string& device) {
    const std::string detail = Win32ErrorText(error);
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
            return "the device " + device + " does not exist (" + detail + ")";
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            // Windows opens a COM port for one program at a time and refuses the next with
            // "access denied": it is busy, not forbidden.
            return "the device " + device + " is busy: another program is using it (" + detail +
                   ")";
        default:
            return "the device " + device + " could not be opened (" + detail + ")";
    }
}

// A read or write that failed for anything but our own cancelling: the device went away (a
// USB adapter unplugged gives ERROR_ACCESS_DENIED or ERROR_DEVICE_REMOVED on Windows, a
// terminal whose other end closed ERROR_BROKEN_PIPE under Wine). Going on would only have the
// next read fail at once, over and over: a spin, not a wait.
bool IsDeviceGone(DWORD error) {
    return error != ERROR_OPERATION_ABORTED;
}

// The port's lock, beside the system's own: Windows opens a COM port for one program at a time,
// but Wine (and some virtual port drivers) let a second one in, and two programs on one line
// garble each other's runs. One named mutex per port, held while the port is open; a program
// that died holding it leaves it abandoned, which the next takes as free.
HANDLE LockPort(const std::string& path) {
    std::string name = path.starts_with("\\\\.\\") ? path.substr(4) : path;
    for (char& c : name) {
        c = c == '\\' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    HANDLE mutex = CreateMutexW(nullptr, FALSE, Utf8ToWide("Local\\tarvo-port-" + name).c_str());
    if (mutex == nullptr) {
        return nullptr;
    }
    const DWORD taken = WaitForSingleObject(mutex, 0);
    if (taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED) {
        return mutex;
    }
    CloseHandle(mutex);
    return nullptr;
}

bool SetLine(HANDLE handle, StopBits stopBits, unsigned baud) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(handle, &dcb)) {
        return false;
    }
    // CBR_9600 .. CBR_57600 are the speeds themselves.
    dcb.BaudRate = baud;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = stopBits == StopBits::Two ? TWOSTOPBITS : ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    // DTR is the target's power: it stays off until the run's power cycle raises it. RTS is
    // the link's to drive as well; neither is a handshake.
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    return SetCommState(handle, &dcb) != 0;
}

}  // namespace

Win32ComPort::Win32ComPort() : readBuffer_(kReadChunk) {
    readOverlapped_.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    writeOverlapped_.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

Win32ComPort::~Win32ComPort() {
    close();
    CloseHandle(readOverlapped_.hEvent);
    CloseHandle(writeOverlapped_.hEvent);
}

bool Win32ComPort::open() {
    close();
    openError_.clear();
    adapterNotice_.clear();
    deviceLost_ = false;
    if (path_.empty()) {
        openError_ = "no port has been chosen";
        return false;
    }
    // No sharing: a second program gets "access denied", which is how Windows locks a port.
    handle_ = CreateFileW(DeviceFileName(path_).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                          OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) {
        openError_ = DescribeOpenFailure(GetLastError(), path_);
        return false;
    }
    lock_ = LockPort(path_);
    if (lock_ == nullptr) {
        openError_ = DescribeOpenFailure(ERROR_ACCESS_DENIED, path_);
        CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
        return false;
    }
    stopBits_ = StopBits::One;
    baud_ = kMonitorBaud;
    // No time-outs: a read ends when it has all the bytes it asked for. The pending read asks
    // for one, and once it has it, a second read takes what else the driver holds (see
    // startRead). The documented "return at the first byte" setting (MAXDWORD, MAXDWORD and a
    // constant) is not kept by Wine's overlapped reads, which wait for the whole count.
    COMMTIMEOUTS timeouts{};
    if (!SetLine(handle_, stopBits_, baud_) || !SetCommTimeouts(handle_, &timeouts)) {
        openError_ = "the device " + path_ + " does not take 9600 baud, 8N1 (" +
                     Win32ErrorText(GetLastError()) + ")";
        close();
        return false;
    }
    PurgeComm(handle_, PURGE_RXCLEAR | PURGE_TXCLEAR);
    // Windows has no low-latency request; FTDI's driver keeps its latency timer in the
    // device's registry key, which only an administrator may change.
    if (const std::optional<unsigned> latency = AdapterLatencyTimer(path_);
        latency && *latency > 1 && toldLatency_.insert(path_).second) {
        adapterNotice_ = LatencyTimerNotice(path_, *latency);
    }
    startRead();
    return isOpen();
}

void Win32ComPort::close() {
    if (!isOpen()) {
        return;
    }
    // The pending read and write end before their buffers may go.
    CancelIo(handle_);
    DWORD done = 0;
    if (reading_) {
        GetOverlappedResult(handle_, &readOverlapped_, &done, TRUE);
    }
    if (writing_) {
        GetOverlappedResult(handle_, &writeOverlapped_, &done, TRUE);
    }
    reading_ = writing_ = false;
    CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
    if (lock_ != nullptr) {
        ReleaseMutex(lock_);
        CloseHandle(std::exchange(lock_, nullptr));
    }
    received_.clear();
    queued_.clear();
    inFlight_.clear();
    ResetEvent(readOverlapped_.hEvent);
    ResetEvent(writeOverlapped_.hEvent);
}

void Win32ComPort::lose() {
    // The waiting read then runs into its time-out, "Device Not Response", and the run's end
    // names the device that went, as on Linux.
    deviceLost_ = true;
    close();
}

bool Win32ComPort::takeDeviceLost() {
    return std::exchange(deviceLost_, false);
}

std::string Win32ComPort::takeAdapterNotice() {
    return std::exchange(adapterNotice_, {});
}

std::vector<HANDLE> Win32ComPort::waitHandles() const {
    std::vector<HANDLE> handles;
    if (reading_) {
        handles.push_back(readOverlapped_.hEvent);
    }
    if (writing_) {
        handles.push_back(writeOverlapped_.hEvent);
    }
    return handles;
}

void Win32ComPort::service() {
    if (reading_ && HasOverlappedIoCompleted(&readOverlapped_)) {
        finishRead();
    }
    if (isOpen() && writing_ && HasOverlappedIoCompleted(&writeOverlapped_)) {
        finishWrite();
    }
}

void Win32ComPort::startRead() {
    // A read the driver answers at once (bytes already there) is taken and the next started.
    while (isOpen() && !reading_) {
        DWORD errors = 0;
        COMSTAT status{};
        const DWORD waiting = ClearCommError(handle_, &errors, &status) ? status.cbInQue : 0;
        const DWORD wanted = std::clamp<DWORD>(waiting, 1, kReadChunk);
        DWORD got = 0;
        if (ReadFile(handle_, readBuffer_.data(), wanted, &got, &readOverlapped_)) {
            received_.insert(received_.end(), readBuffer_.begin(), readBuffer_.begin() + got);
            if (got == 0) {
                // Nothing arrived and the read did not wait: leave it to the next service.
                return;
            }
            continue;
        }
        const DWORD error = GetLastError();
        if (error == ERROR_IO_PENDING) {
            reading_ = true;
            return;
        }
        lose();
    }
}

void Win32ComPort::finishRead() {
    DWORD got = 0;
    reading_ = false;
    if (!GetOverlappedResult(handle_, &readOverlapped_, &got, FALSE) &&
        IsDeviceGone(GetLastError())) {
        lose();
        return;
    }
    received_.insert(received_.end(), readBuffer_.begin(), readBuffer_.begin() + got);
    startRead();
}

void Win32ComPort::startWrite() {
    while (isOpen() && !writing_ && !queued_.empty()) {
        inFlight_.assign(queued_.begin(), queued_.end());
        queued_.clear();
        DWORD written = 0;
        if (WriteFile(handle_, inFlight_.data(), static_cast<DWORD>(inFlight_.size()), &written,
                      &writeOverlapped_)) {
            inFlight_.erase(inFlight_.begin(), inFlight_.begin() + written);
            queued_.insert(queued_.begin(), inFlight_.begin(), inFlight_.end());
            inFlight_.clear();
            if (written == 0) {
                return;
            }
            continue;
        }
        if (GetLastError() == ERROR_IO_PENDING) {
            writing_ = true;
            return;
        }
        lose();
    }
}

void Win32ComPort::finishWrite() {
    DWORD written = 0;
    writing_ = false;
    if (!GetOverlappedResult(handle_, &writeOverlapped_, &written, FALSE)) {
        if (IsDeviceGone(GetLastError())) {
            lose();
            return;
        }
    }
    // What the driver did not take goes first in the next write.
    written = std::min<DWORD>(written, static_cast<DWORD>(inFlight_.size()));
    queued_.insert(queued_.begin(), inFlight_.begin() + written, inFlight_.end());
    inFlight_.clear();
    startWrite();
}

bool Win32ComPort::byteWaiting() {
    service();
    if (received_.empty() && isOpen() && !reading_) {
        startRead();
    }
    return !received_.empty();
}

std::uint8_t Win32ComPort::readByte() {
    if (received_.empty()) {
        return 0;
    }
    const std::uint8_t value = received_.front();
    received_.pop_front();
    return value;
}

int Win32ComPort::outputFree() {
    if (!isOpen()) {
        return 0;
    }
    service();
    const std::size_t held = inFlight_.size() + queued_.size();
    return static_cast<int>(kOutputBufferBytes - std::min(held, kOutputBufferBytes));
}

void Win32ComPort::writeByte(std::uint8_t value) {
    const std::uint8_t bytes[] = {value};
    writeBytes(bytes);
}

void Win32ComPort::writeBytes(std::span<const std::uint8_t> bytes) {
    if (!isOpen() || bytes.empty()) {
        return;
    }
    // One WriteFile for all of them, so that they go out back to back.
    queued_.insert(queued_.end(), bytes.begin(), bytes.end());
    startWrite();
}

void Win32ComPort::setStopBits(StopBits stopBits) {
    if (!isOpen() || stopBits == stopBits_) {
        return;
    }
    if (SetLine(handle_, stopBits, baud_)) {
        stopBits_ = stopBits;
    }
}

bool Win32ComPort::setBaudRate(unsigned baud) {
    baudRateError_.clear();
    if (!IsLineSpeed(baud)) {
        baudRateError_ = NotALineSpeedText(baud);
        return false;
    }
    if (!isOpen()) {
        baudRateError_ = "the port is not open";
        return false;
    }
    if (baud == baud_) {
        return true;
    }
    if (!SetLine(handle_, stopBits_, baud)) {
        baudRateError_ = "the device " + path_ + " does not take " + std::to_string(baud) +
                         " baud (" + Win32ErrorText(GetLastError()) + ")";
        return false;
    }
    baud_ = baud;
    return true;
}

void Win32ComPort::modemLine(DWORD set, DWORD clear, bool on) {
    if (!isOpen()) {
        return;
    }
    if (!EscapeCommFunction(handle_, on ? set : clear)) {
        // A port without modem lines (a pseudo-terminal behind Wine, a bare USB bridge): the
        // run goes on, and the operator is told once, as on Linux.
        modemLinesWork_ = false;
    }
}

void Win32ComPort::setDtr(bool on) {
    modemLine(SETDTR, CLRDTR, on);
}

void Win32ComPort::setRts(bool on) {
    modemLine(SETRTS, CLRRTS, on);
}

void Win32ComPort::flushInput() {
    if (!isOpen()) {
        return;
    }
    // What the pending read already holds is input too: it ends, and a fresh one starts.
    service();
    PurgeComm(handle_, PURGE_RXCLEAR);
    received_.clear();
}

void Win32ComPort::flushOutput() {
    if (!isOpen()) {
        return;
    }
    PurgeComm(handle_, PURGE_TXCLEAR);
    queued_.clear();
}

}  // namespace tarvo
