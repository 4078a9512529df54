#pragma once
// The serial port seam over Win32: CreateFileW on \\.\COMn (so COM10 and above open), the line
// set with SetCommState, DTR and RTS with EscapeCommFunction, and overlapped reads and writes.
// One read is always pending and completes as soon as a byte has arrived; the event pump waits
// on its event and the write's (waitHandles()), so no call here ever blocks.

#include <windows.h>

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "link/com_port.h"

namespace tarvo {

class Win32ComPort : public ComPort {
public:
    Win32ComPort();
    ~Win32ComPort() override;
    Win32ComPort(const Win32ComPort&) = delete;
    Win32ComPort& operator=(const Win32ComPort&) = delete;

    // "COM12", or a device name as it stands ("\\.\COM12").
    void setDevicePath(const std::string& path) override { path_ = path; }
    bool open() override;
    std::string openError() const override { return openError_; }
    std::string deviceName() const override { return path_; }

    bool isOpen() const override { return handle_ != INVALID_HANDLE_VALUE; }
    void setDtr(bool on) override;
    void setRts(bool on) override;
    bool canDriveModemLines() const override { return modemLinesWork_; }
    bool takeDeviceLost() override;
    std::string takeAdapterNotice() override;

    bool byteWaiting() override;
    std::uint8_t readByte() override;
    int outputFree() override;
    void writeByte(std::uint8_t value) override;
    void writeBytes(std::span<const std::uint8_t> bytes) override;
    void setStopBits(StopBits stopBits) override;
    bool setBaudRate(unsigned baud) override;
    std::string baudRateError() const override { return baudRateError_; }
    void flushInput() override;
    void flushOutput() override;

    void close();

    // The events of the pending read and write, for the pump's WaitForMultipleObjects; they are
    // signalled while a completion waits for service().
    std::vector<HANDLE> waitHandles() const;
    // Takes what the pending read and write have done and starts the next of each.
    void service();

private:
    void startRead();
    void finishRead();
    void startWrite();
    void finishWrite();
    void modemLine(DWORD set, DWORD clear, bool on);
    void lose();

    std::string path_;
    std::string openError_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    HANDLE lock_ = nullptr;
    OVERLAPPED readOverlapped_{};
    OVERLAPPED writeOverlapped_{};
    bool reading_ = false;
    bool writing_ = false;
    std::vector<std::uint8_t> readBuffer_;
    std::deque<std::uint8_t> received_;
    std::vector<std::uint8_t> inFlight_;
    std::deque<std::uint8_t> queued_;
    StopBits stopBits_ = StopBits::One;
    unsigned baud_ = 9600;
    std::string baudRateError_;
    bool modemLinesWork_ = true;
    bool deviceLost_ = false;
    std::string adapterNotice_;
    // The adapters already told of their latency timer: once per device, as on Linux.
    std::set<std::string> toldLatency_;
};

}  // namespace tarvo
