#pragma once
// Follows the conversation on the line closely enough to tell which bytes may carry the
// security code, so the trace can mask them: the eight bytes sent after each power-on (with
// their echoes), and every byte of a reply, a block or a monitor read whose range covers
// $FFF6..$FFFD (all of its data and its sum, not only the bytes at those addresses, since a
// byte lost or added on the line moves the code to other places of the reply).
//
// It reads only what the host sends, which the host itself decides, and expects the bytes
// back in the order the host reads them: an echo (two in the monitor, one once a routine
// runs), a READ's data byte, READSP's two, a range reply's data and sum, a program block's
// acknowledgement. From power-on until the code's echoes and the break have come back as
// sent, and from the first range covering the code until the power goes off, a byte that is not
// the echo (or break) the host waits for, or one that comes when none is awaited, is a
// disturbance: the line no longer says which byte is which, so that byte and every one after
// it is masked until the next power-on.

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
    // Whether the byte the host has just received, `value`, is to be masked.
    bool received(std::uint8_t value);

private:
    enum class Phase { Idle, SecurityCode, Monitor, Routine };

    struct Awaited {
        bool secret = false;
        int value = -1;  // what it must be (an echo, the break), or -1 when the chip decides
    };

    void sentInMonitor(std::uint8_t value);
    bool sentToRoutine(std::uint8_t value);
    void expect(int count, bool secret, int value = -1);

    Phase phase_ = Phase::Idle;
    int codeBytesSent_ = 0;
    int operandsLeft_ = 0;
    std::uint8_t command_ = 0;
    std::uint8_t operands_[3] = {};
    int operandBytes_ = 0;
    std::uint8_t header_[5] = {};
    int headerBytes_ = 0;
    int blockBytesLeft_ = 0;
    bool blockSecret_ = false;
    bool guarded_ = false;         // a disturbance now could put a code byte where none is awaited
    bool disturbed_ = false;       // one came: everything is masked until the next power-on
    std::deque<Awaited> awaited_;  // one entry per byte still to come
};

}  // namespace tarvo
