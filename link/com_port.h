#pragma once
// The serial port seam: exactly the operations the link needs of a port. One implementation
// drives a real port through Qt SerialPort; another drives the simulated line.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tarvo {

// The frame's stop bits. One is the monitor's setting; two leave one more bit time of idle line
// after every frame, which a receiver of one stop bit reads as a frame and then idle line.
enum class StopBits { One = 1, Two = 2 };

class ComPort {
public:
    virtual ~ComPort() = default;

    // The device the next open() opens: a path such as /dev/ttyUSB0 (the window's port list
    // maps its entries to paths; "Com1".."Com4" are /dev/ttyS0..3).
    virtual void setDevicePath(const std::string& path) = 0;
    // Opens the chosen device with the line settings (9600 baud, 8N1, no handshake). Returns
    // whether the port is open; when not, openError() says why in words for the operator.
    virtual bool open() = 0;
    virtual std::string openError() const = 0;
    // A name for the operator: the device path or "simulated chip".
    virtual std::string deviceName() const = 0;

    virtual bool isOpen() const = 0;
    virtual void setDtr(bool on) = 0;
    virtual void setRts(bool on) = 0;
    // False once the port has turned down a DTR or RTS change because it has no modem lines
    // (a pseudo-terminal): the run goes on, and the operator is told once.
    virtual bool canDriveModemLines() const { return true; }
    // True once after the port's device went away while open (a USB adapter unplugged); the
    // port is closed by then. Asking clears it.
    virtual bool takeDeviceLost() { return false; }
    // Once after an open, and once per device: what the operator should know about the
    // device's adapter (a USB adapter whose latency timer makes every run slow, and how to
    // fix that). Empty when there is nothing to say.
    virtual std::string takeAdapterNotice() { return {}; }
    // Whether the driver took the request for low latency at the latest open; nothing when the
    // port has no such thing to ask (the simulated chip).
    virtual std::optional<bool> lowLatencyGranted() const { return std::nullopt; }

    virtual bool byteWaiting() = 0;
    virtual std::uint8_t readByte() = 0;  // only when byteWaiting()
    virtual int outputFree() = 0;         // free space in the output buffer, in bytes
    virtual void writeByte(std::uint8_t value) = 0;
    // Hands all `bytes` to the port at once, so that they go out back to back, each with the
    // stop bits set. Only when outputFree() holds them all.
    virtual void writeBytes(std::span<const std::uint8_t> bytes) {
        for (std::uint8_t value : bytes) {
            writeByte(value);
        }
    }
    // Changes the frames of the bytes written from now on; open() sets one stop bit.
    virtual void setStopBits(StopBits stopBits) = 0;
    // Changes the line's speed for the bytes written and received from now on (a routine of
    // ours that has switched its own line); open() sets 9600. Only the line's speeds
    // (line_speed.h) are taken. False when the port does not run at `baud` now, whether the
    // speed is none of the line's or the driver turned it down: baudRateError() says why, in
    // words for the operator, and the port keeps the speed it had.
    virtual bool setBaudRate(unsigned baud) = 0;
    virtual std::string baudRateError() const = 0;
    virtual void flushInput() = 0;
    virtual void flushOutput() = 0;
};

}  // namespace tarvo
