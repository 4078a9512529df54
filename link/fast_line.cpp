#include "link/fast_line.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include "link/byte_link.h"
#include "link/monitor_commands.h"
#include "link/resident_images.h"
#include "link/routine_loader.h"
#include "link/routine_request.h"
#include "routines/fast_line_19200_image.h"
#include "routines/fast_line_38400_image.h"
#include "routines/fast_line_57600_image.h"
#include "routines/fast_line_map.h"
#include "routines/fast_line_return_image.h"
#include "routines/fast_read_19200_image.h"
#include "routines/fast_read_38400_image.h"
#include "routines/fast_read_57600_image.h"

namespace tarvo {

bool FastBlockReply::programmed() const {
    return exchange == Exchange::Ok && answer == fast_line_map::kProgrammed;
}

bool FastBlockReply::refused() const {
    return exchange == Exchange::Ok && answer == fast_line_map::kNotProgrammed;
}

namespace {

namespace fast = fast_line_map;

constexpr std::size_t kImageSize = fast::kImageEnd - fast::kImageOrigin;
// The part the resident routine's load request takes, up to the upper part, which the
// server's start-up code receives itself.
constexpr std::size_t kLowerSize = fast::kUpperPart - fast::kImageOrigin;
static_assert(FastLine57600Image.size() == kImageSize && FastLine38400Image.size() == kImageSize &&
              FastLine19200Image.size() == kImageSize);
static_assert(kLowerSize < 0x80, "one load request");
static_assert(kMostFastBlockBytes == fast::kDataSize);

// The resident part the way back receives: the resident image's bytes from the upper part on.
constexpr std::size_t kResidentPartOffset = fast::kUpperPart - kResidentImageAddress;
static_assert(kResidentImageAddress + ResidentRoutineImage.size() == fast::kImageEnd);

// After the server's $06 at 9600 the host's port changes speed; the server polls the pin a
// few cycles after its PUTBYTE, but a real port's driver may take a while to change: the
// handshake waits this long.
constexpr std::chrono::milliseconds kSpeedChangeSettles{1};
// How long the line must stay quiet before the host waits for the break, the stray bytes of a
// failed exchange (a fast answer read at 9600) dropped meanwhile: one frame at 9600 is 1.04 ms,
// and a USB adapter's latency timer holds a byte up to 16 ms; the break comes no earlier than
// the server's silence, 214 ms after the host's last byte.
constexpr int kStrayBytesWithinMs = 40;
// Stray bytes taken at most before the break; more means the line is not what it should be.
constexpr int kMostStrayBytes = 8;

std::span<const std::uint8_t> ServerFor(unsigned baud) {
    switch (baud) {
        case 57600:
            return FastLine57600Image;
        case 38400:
            return FastLine38400Image;
        case 19200:
            return FastLine19200Image;
        default:
            break;
    }
    return {};
}

// Bytes a running routine takes through GETBYTE, each coming back once as the line's echo.
Exchange SendToRoutine(TargetLink& link, std::span<const std::uint8_t> bytes) {
    if (link.routineBursts) {
        return SendBurstWithEchoes(link, bytes, bytes.size());
    }
    for (std::uint8_t value : bytes) {
        if (Exchange result = SendWithEcho(link, value, Echoes::Routine); result != Exchange::Ok) {
            return result;
        }
    }
    return Exchange::Ok;
}

// Steps 1 to 3: the lower part through the resident routine's load request, the run of the
// start-up code, the upper part it receives itself and its $06.
Exchange StartServer(TargetLink& link, std::span<const std::uint8_t> image) {
    const auto command = static_cast<std::uint8_t>(resident_map::kLoadCommand + kLowerSize);
    if (Exchange result =
            SendRoutineRequest(link, command, fast::kImageOrigin, 0, image.first(kLowerSize));
        result != Exchange::Ok) {
        return result;
    }
    if (Exchange result = ExpectByte(link, resident_map::kAck); result != Exchange::Ok) {
        return result;
    }
    if (Exchange result = SendRoutineRequest(link, resident_map::kRunCommand, fast::kUpperPart, 0);
        result != Exchange::Ok) {
        return result;
    }
    if (Exchange result = SendToRoutine(link, image.subspan(kLowerSize)); result != Exchange::Ok) {
        return result;
    }
    return ExpectByte(link, resident_map::kAck);
}

// One byte of the handshake and its answer, its complement; empty when it went right, else why
// not.
std::string HandshakeStep(TargetLink& link, std::uint8_t sent) {
    const FastPingReply reply = SendFastPing(link, sent);
    if (reply.echo != Exchange::Ok) {
        return reply.echo == Exchange::NoByte ? "the handshake's byte did not come back"
                                              : "the handshake's byte came back changed";
    }
    if (!reply.answer) {
        return "no answer to the handshake";
    }
    if (!reply.right()) {
        return "a wrong answer to the handshake";
    }
    return {};
}

// Step 9 at the host: whatever a failed exchange still brings at the fast speed is read at
// 9600 and dropped, then the monitor's break must come.
Exchange AwaitMonitorBreak(TargetLink& link) {
    std::uint8_t value = 0;
    for (int stray = 0; stray < kMostStrayBytes; ++stray) {
        if (!ReadByte(link, value, kStrayBytesWithinMs)) {
            break;
        }
    }
    if (link.state.UserAborted) {
        return Exchange::NoByte;
    }
    // The server falls silent for SILENCE_MS after the host's last byte, well within the
    // byte time-out.
    static_assert(fast::kSilenceMs < kByteTimeoutMs && kFastAnswerWithinMs < fast::kSilenceMs);
    static_assert(kFastAnswerWithinMs + kStrayBytesWithinMs < fast::kSilenceMs,
                  "a host that gave up on an echo is at 9600 before the break");
    return ExpectByte(link, 0x00);
}

// A block to the server, as one burst (SendFastBlock) or, for the probe, a byte per echo.
FastBlockReply SendBlock(TargetLink& link, std::uint16_t start, std::span<const std::uint8_t> data,
                         bool burst) {
    const auto last = static_cast<std::uint16_t>(start + data.size() - 1);
    // The header, then always 16 data bytes (past `last` the server programs none of them),
    // then the check byte.
    std::vector<std::uint8_t> bytes(fast::kHeaderSize + kMostFastBlockBytes + 1, 0xFF);
    bytes[0] = static_cast<std::uint8_t>(start >> 8);
    bytes[1] = static_cast<std::uint8_t>(start);
    bytes[2] = resident_map::kCpuspdMonitor;
    bytes[3] = static_cast<std::uint8_t>(last >> 8);
    bytes[4] = static_cast<std::uint8_t>(last);
    static_assert(fast::kHeaderSize == 5);
    const std::size_t header = fast::kHeaderSize;
    std::copy(data.begin(), data.end(), bytes.begin() + header);
    const std::size_t padding = header + data.size();
    // The server's sum: modulo 255, each carry out of bit 7 added back at bit 0, begun with the
    // first byte; the check byte brings it to $FF. Modulo 256 two bytes whose bit 7 the chip
    // read as 1 (each adding $80, as a chip clock slow for the speed does) would cancel.
    unsigned sum = bytes[0];
    for (std::size_t i = 1; i + 1 < bytes.size(); ++i) {
        sum += bytes[i];
        sum = (sum & 0xFF) + (sum >> 8);
    }
    bytes.back() = static_cast<std::uint8_t>(~sum);
    FastBlockReply reply;
    if (burst) {
        reply.exchange = SendBurstWithEchoes(link, bytes, header, padding, MissingEcho::Returns);
        if (reply.exchange == Exchange::NoByte && !link.state.UserAborted) {
            // The last bytes lost on the line (SendFastBlock's comment): the server holds the
            // block short.
            reply.exchange = Exchange::Ok;
            reply.echoMissing = true;
            return reply;
        }
    } else {
        for (std::size_t i = 0; i < bytes.size() && reply.exchange == Exchange::Ok; ++i) {
            reply.exchange =
                SendWithEcho(link, bytes[i], Echoes::Routine,
                             i >= header && i < padding ? GaugeStep::Yes : GaugeStep::No);
        }
    }
    std::uint8_t answer = 0;
    if (reply.exchange == Exchange::Ok && ReadByte(link, answer, ReplyWithinMs(link))) {
        reply.answer = answer;
    }
    return reply;
}

// The probe after the handshake: a block of one $FF, which changes no bit of the flash, shows
// that the server takes a whole block as sent at this speed (it programs only a block whose
// bytes sum as sent), where the handshake's two pings prove only two bytes and their answers.
// The probe goes a byte per echo, so an answer that collides with it stops it at once: until
// the handshake and the probe have passed, the line at this speed is not known to hold, and a
// burst would put the whole block on it before the host heard the first bad echo.
std::string Probe(TargetLink& link, std::uint16_t address) {
    const std::array<std::uint8_t, 1> erased{0xFF};
    const FastBlockReply reply = SendBlock(link, address, erased, false);
    if (reply.exchange != Exchange::Ok) {
        return "the probe block did not come back as sent";
    }
    if (!reply.programmed()) {
        return "a wrong answer to the probe block";
    }
    return {};
}

}  // namespace

FastLineSwitch SwitchToFastLine(TargetLink& link, unsigned baud,
                                std::optional<std::uint16_t> probeAddress) {
    const std::span<const std::uint8_t> image = ServerFor(baud);
    if (image.empty()) {
        return {Exchange::Ok, false, NotALineSpeedText(baud)};
    }
    auto& running = std::get<TargetRunsResident>(link.target);
    running.loaded = ResidentOverlay::None;  // the server overwrites the overlay space
    if (Exchange result = StartServer(link, image); result != Exchange::Ok) {
        return {result, false, {}};
    }
    running.lineBaud = baud;
    std::string why;
    if (!link.port.setBaudRate(baud)) {
        why = "the port does not take " + std::to_string(baud) +
              " baud: " + link.port.baudRateError();
    } else {
        link.line.quietUntil = std::max(
            link.line.quietUntil, link.pump.now() + std::chrono::nanoseconds(kSpeedChangeSettles));
        why = HandshakeStep(link, fast::kHandshakeFirst);
        if (why.empty()) {
            why = HandshakeStep(link, fast::kHandshakeSecond);
        }
        if (why.empty() && probeAddress) {
            why = Probe(link, *probeAddress);
        }
    }
    if (why.empty()) {
        return {Exchange::Ok, true, {}};
    }
    if (link.state.UserAborted) {
        return {Exchange::NoByte, false, why};
    }
    return {ReturnFromFastLine(link), false, why};
}

FastBlockReply SendFastBlock(TargetLink& link, std::uint16_t start,
                             std::span<const std::uint8_t> data) {
    // The server tells a block from a ping by its first byte's bit 7, and takes 16 data bytes
    // at most: every flash row of these chips lies above $8000, so this is the caller's error,
    // and nothing goes on the line for it.
    if (start < 0x8000 || data.empty() || data.size() > kMostFastBlockBytes) {
        return {Exchange::NoByte, std::nullopt};
    }
    return SendBlock(link, start, data, true);
}

FastPingReply SendFastPing(TargetLink& link, std::uint8_t sent) {
    FastPingReply reply;
    reply.sent = sent;
    reply.echo = SendWithEcho(link, sent, Echoes::Routine);
    if (reply.echo != Exchange::Ok) {
        return reply;
    }
    // Within the block's wait too, well before the server's silence ends in the monitor's
    // break: a ping the server misread as a block's first byte has it waiting for the rest of
    // the block, and answers nothing.
    if (std::uint8_t value = 0; ReadByte(link, value, ReplyWithinMs(link))) {
        reply.answer = value;
    }
    return reply;
}

Exchange ReturnFromFastLine(TargetLink& link) {
    const bool securityPassed = std::get<TargetRunsResident>(link.target).securityPassed;
    if (!link.port.setBaudRate(kMonitorBaud)) {
        return Exchange::NoByte;
    }
    // From the break on the monitor listens.
    link.target = TargetInMonitor{};
    if (Exchange result = AwaitMonitorBreak(link); result != Exchange::Ok) {
        return result;
    }
    if (Exchange result = MonitorWrite(link, fast::kImageOrigin, FastLineReturnImage[0]);
        result != Exchange::Ok) {
        return result;
    }
    for (std::size_t i = 1; i < FastLineReturnImage.size(); ++i) {
        if (Exchange result = MonitorIWrite(link, FastLineReturnImage[i]); result != Exchange::Ok) {
            return result;
        }
    }
    // The way back starts at $008C, where the resident routine's start-up code starts too.
    static_assert(kResidentEntry == fast::kImageOrigin);
    if (Exchange result = StartRoutine(link, RamRoutine::Resident); result != Exchange::Ok) {
        return result;
    }
    std::get<TargetRunsResident>(link.target).securityPassed = securityPassed;
    if (Exchange result =
            SendToRoutine(link, std::span(ResidentRoutineImage).subspan(kResidentPartOffset));
        result != Exchange::Ok) {
        return result;
    }
    return ExpectByte(link, resident_map::kAck);
}

FastLineSwitch SwitchToFastReader(TargetLink& link, unsigned baud) {
    std::span<const std::uint8_t> image;
    switch (baud) {
        case 57600:
            image = FastRead57600Image;
            break;
        case 38400:
            image = FastRead38400Image;
            break;
        case 19200:
            image = FastRead19200Image;
            break;
        default:
            return {Exchange::Ok, false, NotALineSpeedText(baud)};
    }
    static_assert(FastRead57600Image.size() == kImageSize &&
                  FastRead38400Image.size() == kImageSize &&
                  FastRead19200Image.size() == kImageSize);
    auto& running = std::get<TargetRunsResident>(link.target);
    running.loaded = ResidentOverlay::None;  // the reader overwrites the overlay space
    if (Exchange result = StartServer(link, image); result != Exchange::Ok) {
        return {result, false, {}};
    }
    running.lineBaud = baud;
    if (!link.port.setBaudRate(baud)) {
        std::string why = "the port does not take " + std::to_string(baud) +
                          " baud: " + link.port.baudRateError();
        if (link.state.UserAborted) {
            return {Exchange::NoByte, false, why};
        }
        return {ReturnFromFastLine(link), false, why};
    }
    link.line.quietUntil = std::max(
        link.line.quietUntil, link.pump.now() + std::chrono::nanoseconds(kSpeedChangeSettles));
    return {Exchange::Ok, true, {}};
}

}  // namespace tarvo
