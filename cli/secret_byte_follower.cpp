#include "cli/secret_byte_follower.h"

namespace tarvo {

namespace {

constexpr int kSecurityCodeLength = 8;
constexpr std::uint16_t kFirstSecret = 0xFFF6;
constexpr std::uint16_t kLastSecret = 0xFFFD;

constexpr std::uint8_t kWrite = 0x49;
constexpr std::uint8_t kIndexedWrite = 0x19;
constexpr std::uint8_t kRead = 0x4A;
constexpr std::uint8_t kReadStackPointer = 0x0C;
constexpr std::uint8_t kRun = 0x28;
// A running read routine takes five header bytes starting with $00; the program routine's
// first header byte is its data count, never 0.
constexpr std::uint8_t kRangeRequest = 0x00;

bool IsSecret(std::uint16_t address) {
    return address >= kFirstSecret && address <= kLastSecret;
}

int Operands(std::uint8_t command) {
    switch (command) {
        case kWrite:
            return 3;
        case kRead:
            return 2;
        case kIndexedWrite:
            return 1;
        default:
            return 0;
    }
}

}  // namespace

void SecretByteFollower::powerOn() {
    reset();
    phase_ = Phase::SecurityCode;
}

void SecretByteFollower::reset() {
    *this = SecretByteFollower{};
}

void SecretByteFollower::expect(int count, bool secret) {
    expected_.insert(expected_.end(), count, secret);
}

bool SecretByteFollower::received() {
    if (expected_.empty()) {
        return false;
    }
    const bool secret = expected_.front();
    expected_.pop_front();
    return secret;
}

bool SecretByteFollower::sent(std::uint8_t value) {
    switch (phase_) {
        case Phase::Idle:
            return false;
        case Phase::SecurityCode:
            expect(2, true);  // the line's echo and the monitor's
            if (++codeBytesSent_ == kSecurityCodeLength) {
                expect(1, false);  // the break
                phase_ = Phase::Monitor;
            }
            return true;
        case Phase::Monitor:
            sentInMonitor(value);
            return false;
        case Phase::Routine:
            return sentToRoutine(value);
    }
    return false;
}

void SecretByteFollower::sentInMonitor(std::uint8_t value) {
    expect(2, false);
    if (operandsLeft_ > 0) {
        --operandsLeft_;
    } else {
        command_ = value;
        operandsLeft_ = Operands(value);
    }
    if (operandsLeft_ > 0) {
        return;
    }
    if (command_ == kRead) {
        expect(1, false);  // the monitor's status byte at $0080
    } else if (command_ == kReadStackPointer) {
        expect(2, false);
    } else if (command_ == kRun) {
        phase_ = Phase::Routine;
    }
}

bool SecretByteFollower::sentToRoutine(std::uint8_t value) {
    if (blockBytesLeft_ > 0) {
        const bool secret = IsSecret(blockAddress_++);
        expect(1, secret);
        if (--blockBytesLeft_ == 0) {
            expect(1, false);  // the routine's acknowledgement
        }
        return secret;
    }
    expect(1, false);
    header_[headerBytes_++] = value;
    if (headerBytes_ < 5) {
        return false;
    }
    headerBytes_ = 0;
    const auto first = static_cast<std::uint16_t>(header_[1] << 8 | header_[2]);
    const auto last = static_cast<std::uint16_t>(header_[3] << 8 | header_[4]);
    if (header_[0] != kRangeRequest) {
        blockBytesLeft_ = header_[0];
        blockAddress_ = first;
        return false;
    }
    bool anySecret = false;
    const int count = static_cast<std::uint16_t>(last - first) + 1;
    for (int i = 0; i < count; ++i) {
        const bool secret = IsSecret(static_cast<std::uint16_t>(first + i));
        anySecret = anySecret || secret;
        expected_.push_back(secret);
    }
    expect(1, anySecret);  // the sum would give away the sum of the code
    return false;
}

}  // namespace tarvo
