#pragma once
// Follows the conversation on the line closely enough to tell which bytes carry the security
// code, so the trace can mask them: the eight bytes sent after each power-on (with their
// echoes), and the chip's bytes $FFF6..$FFFD wherever they travel as data later on (a read or
// verify reply, a block being programmed) together with the sums over them.
//
// It reads only what the host sends, which the host itself decides, and expects the bytes
// back in the order the host reads them: an echo (two in the monitor, one once a routine
// runs), a READ's data byte, READSP's two, a range reply's data and sum, a program block's
// acknowledgement. A failed exchange ends the run, and the next power-on starts afresh.

#include <cstdint>
#include <deque>

namespace tarvo {

class SecretByteFollower {
public:
    // DTR on: the monitor comes up waiting for the code.
    void powerOn();
    // DTR off, or the input thrown away: nothing more is expected.
    void reset();
    // Whether the byte the host sends now is secret.
    bool sent(std::uint8_t value);
    // Whether the next byte the host receives is secret.
    bool received();

private:
    enum class Phase { Idle, SecurityCode, Monitor, Routine };

    void sentInMonitor(std::uint8_t value);
    bool sentToRoutine(std::uint8_t value);
    void expect(int count, bool secret);

    Phase phase_ = Phase::Idle;
    int codeBytesSent_ = 0;
    int operandsLeft_ = 0;
    std::uint8_t command_ = 0;
    std::uint8_t header_[5] = {};
    int headerBytes_ = 0;
    int blockBytesLeft_ = 0;
    std::uint16_t blockAddress_ = 0;
    std::deque<bool> expected_;  // one entry per byte still to come: secret or not
};

}  // namespace tarvo
