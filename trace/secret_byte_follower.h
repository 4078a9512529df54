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
//
// The fast line (routines/fast_line.md) is followed too: the run request that starts the start-up
// code of a fast image the resident routine has loaded, the image's upper part and its $06, then,
// at the fast speed, the conversation of the image that lies whole in RAM: the server's pings and
// handshake, each answered by its complement, and its blocks (the first address, CPUSPD, the last
// address, 16 data bytes, the check byte), whose data for first..last, the check byte (it follows
// from the block's sum, so it tells the code's sum), their echoes and the answer ($FF programmed or
// $B0 refused) are secret when the block covers the code (as a block to the resident routine at
// 9600), and so are the echoes of its $FF padding past the last address, while the padding the host
// sends shows; or the page reader's pages, the echo of P, its complement, the page and its sum all
// secret when the page is $FF. The port's return to 9600 begins the way back: the monitor's break,
// the monitor's commands that load and RUN the way back, the resident part's bytes and its $06,
// after which the resident routine serves as before. At the fast speed a byte that does not fit (a
// lost or changed byte, a failed handshake, an answer still awaited at the return to 9600), or a
// block whose range PRGRNGE would take past DATA, makes the follower unsure of which byte is which:
// every byte received is masked from then until the way back's $06 has come as awaited.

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
    // The port now speaks `baud` (each change the port took).
    void lineSpeed(unsigned baud);

private:
    enum class Phase {
        Idle,
        SecurityCode,
        Monitor,
        Routine,
        ResidentRoutine,
        FastStartUp,  // a fast image's start-up code takes its upper part at 9600
        FastLine,     // the fast image runs: its $06, then its requests at the fast speed
        WayBack,      // back at 9600: the monitor's break, until the host's next byte
        ResidentPart  // the way back runs: the resident part's bytes, then its $06
    };

    struct Awaited {
        bool secret = false;
        int value = -1;  // what it must be (an echo, the break), or -1 when the chip decides
        bool residentBack = false;  // the way back's $06: the resident routine serves again
        int orValue = -1;           // what else it may be (a fast block's answer: refused)
    };

    void sentInMonitor(std::uint8_t value);
    bool sentToRoutine(std::uint8_t value);
    bool sentToResidentRoutine(std::uint8_t value);
    void residentRequest(std::uint8_t command, std::uint16_t first, std::uint16_t last);
    bool sentToFastImage(std::uint8_t value);
    bool sentToPageReader(std::uint8_t value);
    bool sentToBlockServer(std::uint8_t value);
    bool sentWayBack(std::uint8_t value);
    bool sentToResidentPart(std::uint8_t value);
    bool atFastSpeed() const;
    void expect(int count, bool secret, int value = -1);
    void maskAwaited();

    Phase phase_ = Phase::Idle;
    int codeBytesSent_ = 0;
    int operandsLeft_ = 0;
    std::uint8_t command_ = 0;
    std::uint8_t operands_[3] = {};
    int operandBytes_ = 0;
    std::uint8_t header_[6] = {};  // a request's, or a fast block's
    int headerBytes_ = 0;
    int blockBytesLeft_ = 0;
    int blockDataBytes_ = 0;  // of a fast block's 16, those PRGRNGE programs; the rest pad it
    bool blockSecret_ = false;
    int loadBytesLeft_ = 0;             // a resident load's code bytes still to come
    std::uint16_t ramAddress_ = 0;      // where the next byte of a load or a resident block goes
    std::uint16_t monitorAddress_ = 0;  // the address the next IWRITE writes after
    RoutineRam ram_;
    bool guarded_ = false;    // a disturbance now could put a code byte where none is awaited
    bool disturbed_ = false;  // one came: everything is masked until the next power-on
    FastImageInRam fastImage_ = FastImageInRam::None;  // what runs in the FastLine phase
    int upperBytesLeft_ = 0;  // the fast image's, or the resident part's, bytes still to come
    bool unsure_ = false;     // a byte at the fast speed did not fit: masked until the way back
    std::deque<Awaited> awaited_;  // one entry per byte still to come
};

}  // namespace tarvo
