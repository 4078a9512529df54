#include "trace/trace_port.h"

#include <cstdio>
#include <string>

#include "image/hex_text.h"

namespace tarvo {

TracePort::TracePort(ComPort& inner, std::ostream& trace, std::function<double()> clockMs)
    : inner_(inner), trace_(trace), clockMs_(std::move(clockMs)) {
    trace_ << "# time in ms, -> host to target, <- target to host; ** is a byte of the "
              "security code, masked; idle: the line held quiet before the next byte, as the "
              "chip's timing asks; command: where the job's next command begins; resend: what is "
              "sent again, and why\n";
}

void TracePort::entry(const std::string& what) {
    char time[32];
    std::snprintf(time, sizeof time, "%12.3f", clockMs_());
    trace_ << time << "  " << what << '\n';
}

void TracePort::byteEntry(const char* direction, std::uint8_t value, bool secret) {
    entry(std::string(direction) + " " + (secret ? std::string("**") : HexByteToStr2(value)));
}

void TracePort::setDevicePath(const std::string& path) {
    entry("port " + path);
    inner_.setDevicePath(path);
}

bool TracePort::open() {
    const bool opened = inner_.open();
    stopBits_ = StopBits::One;
    baud_ = kMonitorBaud;
    entry(opened ? "open " + inner_.deviceName() : "open failed: " + inner_.openError());
    trace_.flush();
    return opened;
}

void TracePort::setDtr(bool on) {
    inner_.setDtr(on);
    entry(on ? "DTR on" : "DTR off");
    if (on) {
        secrets_.powerOn();
    } else {
        secrets_.reset();
        trace_.flush();
    }
}

void TracePort::setRts(bool on) {
    inner_.setRts(on);
    entry(on ? "RTS on" : "RTS off");
}

std::uint8_t TracePort::readByte() {
    const std::uint8_t value = inner_.readByte();
    byteEntry("<-", value, secrets_.received(value));
    return value;
}

void TracePort::writeByte(std::uint8_t value) {
    inner_.writeByte(value);
    byteEntry("->", value, secrets_.sent(value));
}

void TracePort::writeBytes(std::span<const std::uint8_t> bytes) {
    inner_.writeBytes(bytes);
    for (std::uint8_t value : bytes) {
        byteEntry("->", value, secrets_.sent(value));
    }
}

void TracePort::setStopBits(StopBits stopBits) {
    inner_.setStopBits(stopBits);
    if (stopBits != stopBits_) {
        stopBits_ = stopBits;
        entry(stopBits == StopBits::Two ? "stop bits 2" : "stop bits 1");
    }
}

bool TracePort::setBaudRate(unsigned baud) {
    const bool taken = inner_.setBaudRate(baud);
    if (!taken) {
        entry("baud " + std::to_string(baud) + " refused: " + inner_.baudRateError());
    } else {
        secrets_.lineSpeed(baud);
        if (baud != baud_) {
            baud_ = baud;
            entry("baud " + std::to_string(baud));
        }
    }
    return taken;
}

void TracePort::idleBeforeByte(std::chrono::nanoseconds span) {
    char text[48];
    std::snprintf(text, sizeof text, "idle %.0f us", span.count() / 1000.0);
    entry(text);
}

void TracePort::commandBegins(const std::string& name) {
    entry("command " + name);
}

void TracePort::sentAgain(const std::string& what) {
    entry("resend " + what);
}

void TracePort::flushInput() {
    inner_.flushInput();
    entry("flush input");
}

void TracePort::flushOutput() {
    inner_.flushOutput();
    entry("flush output");
}

}  // namespace tarvo
