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
//
// RUN starts the resident routine when the monitor's WRITE and IWRITEs left its whole image in
// RAM (the frame's PC only says where code starts, not which code it is). Its requests are
// followed by what they run (see RoutineRam): a load's bytes and its $06; a program block's
// bytes and its $06, secret when the block covers the code; and for a run of the overlay in
// RAM, the erase's $06, the range read's data and sum, the blank check's address and sum or the
// CRC's four bytes, each secret in whole when the range covers the code. The echoes of such a
// request still awaited when its last byte goes out are masked too: had the line lost a byte,
// the answer's first bytes would come in their places. The whole job runs in one power cycle,
// so from RUN on any byte that does not fit is a disturbance; and a request that runs code the
// follower does not know (an overlay it does not recognise, a load outside the overlay space, a
// block with no program overlay or longer than its row) is one at once: what such code answers
// may be anything, the code included.

#include <cstdint>
#include <deque>

#include "trace/routine_ram.h"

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
    enum class Phase { Idle, SecurityCode, Monitor, Routine, ResidentRoutine };

    struct Awaited {
        bool secret = false;
        int value = -1;  // what it must be (an echo, the break), or -1 when the chip decides
    };

    void sentInMonitor(std::uint8_t value);
    bool sentToRoutine(std::uint8_t value);
    bool sentToResidentRoutine(std::uint8_t value);
    void residentRequest(std::uint8_t command, std::uint16_t first, std::uint16_t last);
    void expect(int count, bool secret, int value = -1);
    void maskAwaited();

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
    int loadBytesLeft_ = 0;             // a resident load's code bytes still to come
    std::uint16_t ramAddress_ = 0;      // where the next byte of a load or a resident block goes
    std::uint16_t monitorAddress_ = 0;  // the address the next IWRITE writes after
    RoutineRam ram_;
    bool guarded_ = false;         // a disturbance now could put a code byte where none is awaited
    bool disturbed_ = false;       // one came: everything is masked until the next power-on
    std::deque<Awaited> awaited_;  // one entry per byte still to come
};

}  // namespace tarvo
