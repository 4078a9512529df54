#include "trace/secret_byte_follower.h"

#include <tuple>

#include "image/clear_buffer.h"
#include "link/line_speed.h"
#include "link/monitor_commands.h"
#include "link/resident_images.h"
#include "link/routine_images.h"
#include "link/security_exchange.h"
#include "routines/fast_line_map.h"

namespace tarvo {

namespace {

constexpr int kSecurityCodeLength = static_cast<int>(std::tuple_size_v<SecurityBytes>);
// A running read routine takes five header bytes starting with $00; the program routine's
// first header byte is its data count, never 0.
constexpr std::uint8_t kRangeRequest = hc908_monitor::kReadCommand;
constexpr int kRoutineRequestLength = hc908_monitor::kRequestSize;
// The resident routine's commands besides $00, which runs the overlay in RAM.
constexpr std::uint8_t kResidentLoad = resident_map::kLoadCommand;  // + the count of code bytes
constexpr std::uint8_t kResidentAcknowledge = resident_map::kAck;
// The resident routine's reply lengths besides a range read's.
constexpr int kBlankCheckReply = 3;  // the address (high, low) and their sum
constexpr int kCrcReply = 4;         // the CRC-32, high byte first
constexpr int kRequestLength = resident_map::kRequestSize;
// The fast line's numbers (routines/fast_line.md).
namespace fast = fast_line_map;
constexpr int kFastUpperPart = fast::kImageEnd - fast::kUpperPart;  // the bytes after the run
constexpr int kFastBlockTail = fast::kDataSize + 1;  // a block's bytes after its header
constexpr int kPageLength = 256;

// Whether first..first + count - 1 (wrapping within 16 bits) touches the code's addresses.
bool CoversSecret(std::uint16_t first, int count) {
    for (int i = 0; i < count; ++i) {
        const auto address = static_cast<std::uint16_t>(first + i);
        if (address >= kSecurityBytesAddress && address <= kSecurityBytesLast) {
            return true;
        }
    }
    return false;
}

int Operands(std::uint8_t command) {
    switch (command) {
        case monitor::kWrite:
            return 3;
        case monitor::kRead:
            return 2;
        case monitor::kIWrite:
            return 1;
        default:
            return 0;
    }
}

}  // namespace

void SecretByteFollower::powerOn() {
    reset();
    phase_ = Phase::SecurityCode;
    guarded_ = true;
}

void SecretByteFollower::reset() {
    *this = SecretByteFollower{};
}

void SecretByteFollower::expect(int count, bool secret, int value) {
    awaited_.insert(awaited_.end(), static_cast<std::size_t>(count), Awaited{secret, value});
}

bool SecretByteFollower::atFastSpeed() const {
    return phase_ == Phase::FastLine || phase_ == Phase::WayBack;
}

bool SecretByteFollower::received(std::uint8_t value) {
    if (disturbed_) {
        return true;
    }
    if (awaited_.empty()) {
        // At the fast speed, or in what a failed exchange there still sends, the way back
        // tells again which byte is which.
        if (atFastSpeed()) {
            unsure_ = true;
            return true;
        }
        disturbed_ = guarded_;
        return disturbed_;
    }
    const Awaited awaited = awaited_.front();
    awaited_.pop_front();
    const bool fits = awaited.value < 0 || awaited.value == value || awaited.orValue == value;
    if (!fits && guarded_) {
        if (atFastSpeed()) {
            unsure_ = true;
        } else {
            disturbed_ = true;
        }
        return true;
    }
    if (phase_ == Phase::Monitor && awaited_.empty() && codeBytesSent_ == kSecurityCodeLength &&
        awaited.value == kBreakByte) {
        guarded_ = false;  // the code's echoes and the break came back as sent
    }
    const bool masked = awaited.secret || unsure_;
    if (awaited.residentBack) {
        unsure_ = false;  // every byte of the way back came as awaited
    }
    return masked;
}

void SecretByteFollower::lineSpeed(unsigned baud) {
    if (phase_ == Phase::FastStartUp || phase_ == Phase::FastLine) {
        if (baud != kMonitorBaud) {
            return;  // the fast image's speed: the host follows it
        }
        // The way back: the image falls silent, then the monitor's break comes at 9600. An
        // answer still awaited may come late, read at 9600 as anything. A request cut off is
        // none: the image's silence ends it unanswered.
        unsure_ = unsure_ || !awaited_.empty();
        awaited_.clear();
        headerBytes_ = 0;
        blockBytesLeft_ = 0;
        phase_ = Phase::WayBack;
        if (!unsure_) {
            expect(1, false, kBreakByte);
        }
        return;
    }
    // Anywhere else the chip keeps 9600: its bytes read at another speed may be anything.
    disturbed_ = disturbed_ || (guarded_ && baud != kMonitorBaud);
}

bool SecretByteFollower::sent(std::uint8_t value) {
    switch (phase_) {
        case Phase::Idle:
            return false;
        case Phase::SecurityCode:
            expect(2, true, value);  // the line's echo and the monitor's
            if (++codeBytesSent_ == kSecurityCodeLength) {
                expect(1, false, kBreakByte);
                phase_ = Phase::Monitor;
            }
            return true;
        case Phase::Monitor:
            sentInMonitor(value);
            return false;
        case Phase::Routine:
            return sentToRoutine(value);
        case Phase::ResidentRoutine:
            return sentToResidentRoutine(value);
        case Phase::FastStartUp:
        case Phase::ResidentPart:
            return sentToResidentPart(value);
        case Phase::FastLine:
            return sentToFastImage(value);
        case Phase::WayBack:
            return sentWayBack(value);
    }
    return false;
}

void SecretByteFollower::sentInMonitor(std::uint8_t value) {
    expect(2, false, value);
    if (operandsLeft_ > 0) {
        operands_[operandBytes_++] = value;
        --operandsLeft_;
    } else {
        command_ = value;
        operandsLeft_ = Operands(value);
        operandBytes_ = 0;
    }
    if (operandsLeft_ > 0) {
        return;
    }
    const auto address = static_cast<std::uint16_t>(operands_[0] << 8 | operands_[1]);
    if (command_ == monitor::kWrite) {
        monitorAddress_ = address;
        ram_.write(address, operands_[2]);
    } else if (command_ == monitor::kIWrite) {
        ram_.write(++monitorAddress_, operands_[0]);
    }
    if (command_ == monitor::kRead) {
        // The monitor's byte at that address: the host reads only $0080, but a read of the
        // code would be masked too.
        monitorAddress_ = address;
        const bool secret = CoversSecret(address, 1);
        guarded_ = guarded_ || secret;
        expect(1, secret);
    } else if (command_ == monitor::kReadSp) {
        expect(2, false);
    } else if (command_ == monitor::kRun) {
        if (ram_.holdsResidentRoutine()) {
            // The whole job follows in this power cycle: a byte lost or added anywhere moves
            // every later answer, so one that does not fit is a disturbance from here on.
            phase_ = Phase::ResidentRoutine;
            guarded_ = true;
        } else if (ram_.holdsFastLineReturn()) {
            // The way back from the fast line: it takes the resident part, then answers $06.
            phase_ = Phase::ResidentPart;
            ramAddress_ = fast::kUpperPart;
            upperBytesLeft_ = kFastUpperPart;
            guarded_ = true;
        } else {
            phase_ = Phase::Routine;
        }
    }
}

bool SecretByteFollower::sentToRoutine(std::uint8_t value) {
    if (blockBytesLeft_ > 0) {
        expect(1, blockSecret_, value);
        if (--blockBytesLeft_ == 0) {
            expect(1, blockSecret_);  // the routine's acknowledgement
        }
        return blockSecret_;
    }
    expect(1, false, value);
    header_[headerBytes_++] = value;
    if (headerBytes_ < kRoutineRequestLength) {
        return false;
    }
    headerBytes_ = 0;
    const auto first = static_cast<std::uint16_t>(header_[1] << 8 | header_[2]);
    const auto last = static_cast<std::uint16_t>(header_[3] << 8 | header_[4]);
    if (header_[0] != kRangeRequest) {
        blockBytesLeft_ = header_[0];
        blockSecret_ = CoversSecret(first, blockBytesLeft_);
        guarded_ = guarded_ || blockSecret_;
        return false;
    }
    // The whole reply and its sum, wherever in it the code's addresses lie.
    const int count = static_cast<std::uint16_t>(last - first) + 1;
    const bool secret = CoversSecret(first, count);
    guarded_ = guarded_ || secret;
    expect(count + 1, secret);
    return false;
}

bool SecretByteFollower::sentToResidentRoutine(std::uint8_t value) {
    if (loadBytesLeft_ > 0) {
        expect(1, false, value);
        ram_.write(ramAddress_++, value);
        if (--loadBytesLeft_ == 0) {
            expect(1, false, kResidentAcknowledge);
        }
        return false;
    }
    if (blockBytesLeft_ > 0) {
        expect(1, blockSecret_, value);
        ram_.write(ramAddress_++, value);
        if (--blockBytesLeft_ == 0) {
            expect(1, blockSecret_, kResidentAcknowledge);
        }
        return blockSecret_;
    }
    expect(1, false, value);
    header_[headerBytes_++] = value;
    if (headerBytes_ < kRequestLength) {
        return false;
    }
    headerBytes_ = 0;
    residentRequest(header_[0], static_cast<std::uint16_t>(header_[1] << 8 | header_[2]),
                    static_cast<std::uint16_t>(header_[3] << 8 | header_[4]));
    return false;
}

void SecretByteFollower::residentRequest(std::uint8_t command, std::uint16_t first,
                                         std::uint16_t last) {
    if (command >= kResidentLoad) {
        // Code for the overlay space only: anywhere else it would change the routine that
        // answers, or the request it is reading. A count of 0 makes the routine take 256.
        loadBytesLeft_ = command - kResidentLoad;
        ramAddress_ = first;
        disturbed_ = disturbed_ || loadBytesLeft_ == 0 || first < kResidentOverlayAddress ||
                     first + loadBytesLeft_ > kResidentPartAddress;
        return;
    }
    if (command == kRangeRequest && ram_.overlayToRun() == OverlayInRam::Unknown &&
        ram_.fastImageToStart() != FastImageInRam::None) {
        // A fast image's start-up code takes the rest of the image to the run's first address
        // up to $00EF: only the upper part's place leaves the image whole.
        phase_ = Phase::FastStartUp;
        ramAddress_ = first;
        upperBytesLeft_ = kFastUpperPart;
        disturbed_ = disturbed_ || first != fast::kUpperPart;
        return;
    }
    if (command != kRangeRequest) {
        // A block goes into the row of data below the program overlay; a longer one would
        // overwrite the overlay while it runs.
        blockBytesLeft_ = command;
        ramAddress_ = kResidentDataAddress;
        blockSecret_ = CoversSecret(first, blockBytesLeft_);
        if (blockSecret_) {
            maskAwaited();
        }
        disturbed_ =
            disturbed_ || !ram_.holdsProgramOverlay() || blockBytesLeft_ > kResidentDataSize;
        return;
    }
    const int rangeLength = static_cast<std::uint16_t>(last - first) + 1;
    const bool secret = CoversSecret(first, rangeLength);
    switch (ram_.overlayToRun()) {
        case OverlayInRam::Erase:
            expect(1, false, kResidentAcknowledge);
            return;
        case OverlayInRam::Read:
            expect(rangeLength + 1, secret);
            break;
        case OverlayInRam::Blank:
            expect(kBlankCheckReply, secret);
            break;
        case OverlayInRam::Crc:
            expect(kCrcReply, secret);
            break;
        case OverlayInRam::Unknown:
            disturbed_ = true;
            return;
    }
    if (secret) {
        maskAwaited();
    }
}

// The upper part of a fast image after its start-up code's run, or the resident part after the
// way back's RUN: bytes into $00C2..$00EF, each echoed once, then $06.
bool SecretByteFollower::sentToResidentPart(std::uint8_t value) {
    expect(1, false, value);
    ram_.write(ramAddress_++, value);
    if (--upperBytesLeft_ > 0) {
        return false;
    }
    if (phase_ == Phase::ResidentPart) {
        disturbed_ = disturbed_ || !ram_.holdsResidentPart();
        awaited_.push_back({false, kResidentAcknowledge, true});
        phase_ = Phase::ResidentRoutine;
        return false;
    }
    fastImage_ = ram_.fastImageInPlace();
    disturbed_ = disturbed_ || fastImage_ == FastImageInRam::None;
    expect(1, false, kResidentAcknowledge);
    phase_ = Phase::FastLine;
    return false;
}

bool SecretByteFollower::sentToFastImage(std::uint8_t value) {
    return fastImage_ == FastImageInRam::Pages ? sentToPageReader(value) : sentToBlockServer(value);
}

bool SecretByteFollower::sentToPageReader(std::uint8_t value) {
    // P's echo, ~P, the page $PP00..$PPFF and its sum: all of it secret when the page holds
    // the code, as a range read over it is at 9600.
    expect(1, false, value);
    const bool secret = CoversSecret(static_cast<std::uint16_t>(value << 8), kPageLength);
    expect(1, secret, static_cast<std::uint8_t>(~value));
    expect(kPageLength + 1, secret);
    if (secret) {
        maskAwaited();
    }
    return false;
}

bool SecretByteFollower::sentToBlockServer(std::uint8_t value) {
    if (blockBytesLeft_ > 0) {
        // A data byte, a padding byte or the check byte: the server keeps the data and the
        // padding in DATA and only sums the check. The check is minus the sum of the block, so
        // over the code it tells the code's sum. The padding, the host's $FF past the last
        // address, tells nothing; but over the code its echoes are masked too: with a byte
        // lost or added on the line the last data byte or the check byte comes in the place of
        // a padding byte's echo, and shows when it is $FF too.
        const int index = kFastBlockTail - blockBytesLeft_;
        const bool padding = index >= blockDataBytes_ && index < fast::kDataSize;
        if (index < fast::kDataSize) {
            ram_.write(static_cast<std::uint16_t>(fast::kImageOrigin + index), value);
        }
        expect(1, blockSecret_, value);
        if (--blockBytesLeft_ == 0) {
            // Programmed, or refused (the host sends the block again); no other answer.
            awaited_.push_back({blockSecret_, fast::kProgrammed, false, fast::kNotProgrammed});
        }
        return blockSecret_ && !padding;
    }
    expect(1, false, value);
    if (headerBytes_ == 0 && value < fast::kBlockFirst) {
        // A ping (the handshake's bytes are pings too): its complement, bit 7 set.
        expect(1, false, static_cast<std::uint8_t>(~value | 0x80));
        return false;
    }
    ram_.write(static_cast<std::uint16_t>(fast::kHeader + headerBytes_), value);
    header_[headerBytes_++] = value;
    if (headerBytes_ < fast::kHeaderSize) {
        return false;
    }
    headerBytes_ = 0;
    // The first address, CPUSPD, the last address: PRGRNGE programs first..last from DATA.
    const auto first = static_cast<std::uint16_t>(header_[0] << 8 | header_[1]);
    const auto last = static_cast<std::uint16_t>(header_[3] << 8 | header_[4]);
    blockDataBytes_ = static_cast<std::uint16_t>(last - first) + 1;
    blockBytesLeft_ = kFastBlockTail;
    if (blockDataBytes_ > fast::kDataSize) {
        // A range past DATA (or a last address below the first) has PRGRNGE program the
        // server's own code, for as long as the range takes: whatever comes after may be
        // anything.
        unsure_ = true;
        blockDataBytes_ = fast::kDataSize;
    }
    blockSecret_ = CoversSecret(first, blockDataBytes_);
    if (blockSecret_) {
        maskAwaited();
    }
    return false;
}

bool SecretByteFollower::sentWayBack(std::uint8_t value) {
    // The host speaks to the monitor again once the break has come: a break still awaited
    // means the line is not where the host thinks it is.
    unsure_ = unsure_ || !awaited_.empty();
    awaited_.clear();
    phase_ = Phase::Monitor;
    command_ = 0;
    operandsLeft_ = 0;
    sentInMonitor(value);
    return false;
}

void SecretByteFollower::maskAwaited() {
    // On a line that lost bytes, the first bytes of the answer (or the block's echoes) come
    // where the request's own echoes are still awaited, and may look like them.
    for (Awaited& awaited : awaited_) {
        awaited.secret = true;
    }
}

}  // namespace tarvo
