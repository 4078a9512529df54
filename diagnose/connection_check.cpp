#include "diagnose/connection_check.h"

#include <cstdio>

#include "diagnose/echo_copies.h"
#include "diagnose/line_speed_check.h"
#include "diagnose/line_times.h"
#include "image/hex_text.h"
#include "link/byte_link.h"
#include "link/monitor_commands.h"
#include "link/security_exchange.h"
#include "operations/run_frame.h"

namespace tarvo {
namespace {

// Above this, the adapter's latency timer is what the operator should fix first: a JK3
// Program pays it some 5100 times.
constexpr std::chrono::nanoseconds kSlowAdapter = std::chrono::milliseconds(4);
// Each byte of a run waits for its echo before the next goes: a 68HC908JK3 Program from the
// buffer makes about this many round trips (92 s at 16 ms against 10 s at 1 ms).
constexpr double kProgramRoundTrips = 5100;
constexpr double kProgramSecondsOnTheWire = 10;
// How many flash bytes the last step reads.
constexpr int kFlashBytesRead = 4;
constexpr int kMostStrayBytes = 8;

constexpr const char* kStoppedText = "stopped by the operator";

std::string Hex4(std::uint16_t address) {
    return "$" + HexWordToStr4(address);
}

double Ms(std::chrono::nanoseconds span) {
    return static_cast<double>(span.count()) / 1e6;
}

std::string Format(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

class ConnectionCheck {
public:
    ConnectionCheck(Session& session, const PortFacts& facts, bool lineSpeeds)
        : session_(session), facts_(facts), lineSpeeds_(lineSpeeds) {
        const SecurityBytes& code = session.state.SecurityCode;
        // The codes of an erased and of a cleared chip are no secret; any other is masked.
        secret_ = code != kBlankSecurityCode && code != kClearSecurityCode;
    }

    Diagnosis run() {
        if (portStep() && powerStep() && firstByteStep() && roundTripStep() && otherBytesStep() &&
            breakStep() && statusStep() && readStep() && lineSpeeds_) {
            CheckLineSpeed(session_, diagnosis_);
        }
        return diagnosis_;
    }

private:
    DiagnosisStep& step(const std::string& title) {
        diagnosis_.steps.push_back({title, {}, Verdict::Passed, {}, DiagnosisCode::Passed});
        return diagnosis_.steps.back();
    }

    bool fail(DiagnosisStep& s, DiagnosisCode code, const std::string& text) {
        s.verdict = Verdict::Failed;
        s.code = code;
        s.text = text;
        return false;
    }

    bool stopped(DiagnosisStep& s) { return fail(s, DiagnosisCode::Stopped, kStoppedText); }

    bool portStep() {
        DiagnosisStep& s = step("Port");
        s.measured.push_back("device " + facts_.device);
        std::string adapter = facts_.driver.empty() ? "driver unknown" : "driver " + facts_.driver;
        if (facts_.vendorId && facts_.productId) {
            adapter +=
                ", USB " + HexWordToStr4(*facts_.vendorId) + ":" + HexWordToStr4(*facts_.productId);
        }
        for (const std::string* text : {&facts_.manufacturer, &facts_.description}) {
            if (!text->empty()) {
                adapter += ", " + *text;
            }
        }
        if (!facts_.driver.empty() || facts_.vendorId) {
            s.measured.push_back(adapter);
        }
        if (!session_.port.isOpen()) {
            const std::string why = session_.port.openError();
            return fail(s, DiagnosisCode::PortNotOpen,
                        why.empty() ? "no port is open: choose the board's port"
                                    : "the port does not open: " + why);
        }
        const std::optional<bool> lowLatency = session_.port.lowLatencyGranted();
        s.measured.push_back(!lowLatency   ? std::string("low latency: not asked of this port")
                             : *lowLatency ? std::string("low latency: taken by the driver")
                                           : std::string("low latency: refused by the driver"));
        if (facts_.latencyTimerMs) {
            s.measured.push_back(
                "the adapter's latency timer: " + std::to_string(*facts_.latencyTimerMs) + " ms");
        }
        s.text = "the port opens";
        return true;
    }

    bool powerStep() {
        DiagnosisStep& s = step("Power cycle");
        session_.state.Busy = true;
        BeforeRun(session_);
        s.measured.push_back("DTR off 2500 ms, then on 1000 ms; RTS off");
        if (!session_.port.canDriveModemLines()) {
            s.measured.push_back(
                "this port has no modem lines: the board's supply cannot "
                "follow DTR from here");
        }
        s.text = "the target was power-cycled into its monitor";
        return true;
    }

    bool judge(DiagnosisStep& s, const EchoCopies& copies) {
        if (copies.stopped) {
            return stopped(s);
        }
        EchoVerdict verdict = JudgeEchoCopies(copies, secret_);
        s.measured.insert(s.measured.end(), verdict.measured.begin(), verdict.measured.end());
        if (verdict.verdict == Verdict::Failed) {
            return fail(s, verdict.code, verdict.text);
        }
        return true;
    }

    bool firstByteStep() {
        DiagnosisStep& s = step("First security byte: the line's echo and the monitor's");
        first_ = SendAndListen(session_, session_.state.SecurityCode[0]);
        if (!judge(s, first_)) {
            return false;
        }
        s.text = "the single wire is wired and the chip is in its monitor";
        return true;
    }

    bool roundTripStep() {
        DiagnosisStep& s = step("Round trip");
        const std::chrono::nanoseconds roundTrip = first_.line->at - first_.sentAt;
        const std::chrono::nanoseconds latency = roundTrip - 10 * kBitTime;
        s.measured.push_back("the line's echo after " + BitTimesText(roundTrip) +
                             ": the frame takes 10 bit times, the adapter adds " +
                             Format("%.2f ms", Ms(latency)));
        if (latency <= kSlowAdapter) {
            s.text = "the adapter passes bytes on at once: no run is slowed by it";
            return true;
        }
        const double programSeconds =
            kProgramSecondsOnTheWire + kProgramRoundTrips * Ms(latency) / 1000.0;
        s.verdict = Verdict::Warning;
        s.code = DiagnosisCode::SlowAdapter;
        s.text = "the adapter holds each byte about " + Format("%.0f ms", Ms(latency)) +
                 " (its latency timer), and every echo pays it: a 68HC908JK3 Program from the "
                 "buffer takes about " +
                 Format("%.0f s", programSeconds) +
                 " instead of about 10 s. Set the latency timer to 1 ms: the udev rule in "
                 "packaging/ does it for good, or write 1 to "
                 "/sys/bus/usb-serial/devices/ttyUSBn/latency_timer";
        return true;  // a slow run is still a run: the check goes on
    }

    bool otherBytesStep() {
        DiagnosisStep& s = step("Security bytes 2 to 8");
        const SecurityBytes& code = session_.state.SecurityCode;
        for (std::size_t i = 1; i < code.size(); ++i) {
            const std::size_t before = s.measured.size();
            last_ = SendAndListen(session_, code[i]);
            const std::string byte = "byte " + std::to_string(i + 1) + ": ";
            if (!judge(s, last_)) {
                for (std::size_t line = before; line < s.measured.size(); ++line) {
                    s.measured[line] = byte + s.measured[line];
                }
                return false;
            }
            // A byte that came back as sent takes one line.
            s.measured.resize(before);
            s.measured.push_back(byte + "the line's copy after " +
                                 BitTimesText(last_.line->at - last_.sentAt) + ", the monitor's " +
                                 BitTimesText(last_.monitor->at - last_.line->at) + " later");
        }
        s.text = "every byte came back twice, as sent";
        return true;
    }

    bool breakStep() {
        DiagnosisStep& s = step("Break");
        std::uint8_t value = 0;
        if (!ReadByte(session_, value, kByteTimeoutMs)) {
            if (session_.state.UserAborted) {
                return stopped(s);
            }
            s.measured.push_back("nothing within " + std::to_string(kByteTimeoutMs) + " ms");
            return fail(s, DiagnosisCode::NoBreak,
                        "no break after the eighth security byte: the monitor did not take all "
                        "eight (a byte lost on the line), or the chip reset");
        }
        std::vector<ArrivedByte> bytes{{value, session_.line.lastReceived}};
        s.measured.push_back("$" + HexByteToStr2(value) + " " +
                             BitTimesText(bytes[0].at - last_.monitor->at) +
                             " after the eighth byte's echo (12 on the wire)");
        // Whatever else comes, once the break has had time to pass the adapter, is stray.
        const auto listen =
            std::chrono::ceil<std::chrono::milliseconds>(first_.line->at - first_.sentAt) +
            std::chrono::milliseconds(5);
        while (bytes.size() < kMostStrayBytes &&
               ReadByte(session_, value, static_cast<int>(listen.count()))) {
            bytes.push_back({value, session_.line.lastReceived});
            s.measured.push_back("then $" + HexByteToStr2(value) + " " +
                                 BitTimesText(bytes.back().at - bytes[bytes.size() - 2].at) +
                                 " later");
        }
        if (session_.state.UserAborted) {
            return stopped(s);
        }
        const std::string remedy =
            ": the adapter mangles the break. Use a native RS-232 port or another adapter, or "
            "one in low-latency mode";
        if (bytes.size() == 1 && bytes[0].value == kBreakByte) {
            s.text = "the break reads as $00, as a UART takes it";
            return true;
        }
        if (bytes.size() == 1) {
            return fail(
                s, DiagnosisCode::BreakMangled,
                "the break reads as $" + HexByteToStr2(bytes[0].value) + ", not $00" + remedy);
        }
        if (bytes[1].at - bytes[0].at < 5 * kBitTime) {
            return fail(
                s, DiagnosisCode::BreakMangled,
                "the break arrives split into " + std::to_string(bytes.size()) + " bytes" + remedy);
        }
        return fail(s, DiagnosisCode::BreakMangled,
                    "the break is followed by " + std::to_string(bytes.size() - 1) +
                        (bytes.size() == 2 ? " stray byte" : " stray bytes") + remedy);
    }

    // A monitor READ, timed: its data comes 13 bit times after the last echo.
    bool timedRead(std::uint16_t address, std::uint8_t& data, std::chrono::nanoseconds& wait) {
        for (std::uint8_t value : {monitor::kRead, static_cast<std::uint8_t>(address >> 8),
                                   static_cast<std::uint8_t>(address)}) {
            if (SendWithEcho(session_, value, Echoes::Monitor) != Exchange::Ok) {
                return false;
            }
        }
        CommandEnded(session_);
        const std::chrono::nanoseconds lastEcho = session_.line.lastReceived;
        if (ReceiveByte(session_, data) != Exchange::Ok) {
            return false;
        }
        wait = session_.line.lastReceived - lastEcho;
        return true;
    }

    bool statusStep() {
        DiagnosisStep& s = step("Security status");
        std::uint8_t status = 0;
        std::chrono::nanoseconds wait{0};
        if (!timedRead(kSecurityStatusAddress, status, wait)) {
            if (session_.state.UserAborted) {
                return stopped(s);
            }
            return fail(s, DiagnosisCode::StatusUnread,
                        "the READ of $0080 went wrong (an echo or its data missing or "
                        "garbled): see the trace");
        }
        s.measured.push_back(
            "READ $0080: $" + HexByteToStr2(status) + ", " + BitTimesText(wait) +
            " after the last echo (23: the 11-bit cancel window, 2 bit times, then the frame)");
        if (status != kSecurityPassed) {
            return fail(s, DiagnosisCode::CodeRefused,
                        "the chip refused the security code (status $" + HexByteToStr2(status) +
                            "): send the chip's own code (--security, --security-file, or User "
                            "Define in the window), or erase the whole chip (erase), which "
                            "clears the code to $FF and loses the flash");
        }
        s.text = "the code was accepted";
        return true;
    }

    bool readStep() {
        DiagnosisStep& s = step("Reads");
        const std::uint16_t first = session_.state.Device.FlashStart;
        std::string flash;
        for (int i = 0; i < kFlashBytesRead; ++i) {
            std::uint8_t data = 0;
            std::chrono::nanoseconds wait{0};
            const auto address = static_cast<std::uint16_t>(first + i);
            if (!timedRead(address, data, wait)) {
                return readFailed(s, address);
            }
            flash += " " + HexByteToStr2(data);
        }
        s.measured.push_back("flash " + Hex4(first) + ".." +
                             Hex4(static_cast<std::uint16_t>(first + kFlashBytesRead - 1)) + ":" +
                             flash);
        SecurityBytes area{};
        for (std::size_t i = 0; i < area.size(); ++i) {
            std::chrono::nanoseconds wait{0};
            const auto address = static_cast<std::uint16_t>(kSecurityAreaStart + i);
            if (!timedRead(address, area[i], wait)) {
                return readFailed(s, address);
            }
        }
        s.measured.push_back(
            std::string("security area $FFF6..$FFFD: 8 bytes (not shown), ") +
            (area == session_.state.SecurityCode ? "the code sent" : "not the code sent"));
        s.text = "flash and the security area read";
        return true;
    }

    bool readFailed(DiagnosisStep& s, std::uint16_t address) {
        if (session_.state.UserAborted) {
            return stopped(s);
        }
        return fail(s, DiagnosisCode::ReadFailed,
                    "the READ of " + Hex4(address) + " went wrong: see the trace");
    }

    static constexpr std::uint16_t kSecurityAreaStart = 0xFFF6;

    Session& session_;
    const PortFacts& facts_;
    bool lineSpeeds_ = false;
    bool secret_ = false;
    Diagnosis diagnosis_;
    EchoCopies first_;
    EchoCopies last_;
};

}  // namespace

std::optional<Diagnosis> CheckConnection(Session& session, const PortFacts& facts,
                                         bool lineSpeeds) {
    if (session.state.Busy) {
        return std::nullopt;
    }
    Diagnosis diagnosis = ConnectionCheck(session, facts, lineSpeeds).run();
    // Every check that powered the target ends as a run does.
    if (session.state.Busy) {
        AfterRun(session);
    }
    return diagnosis;
}

}  // namespace tarvo
