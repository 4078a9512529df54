#pragma once
// The fast line (routines/fast_line.md): the running resident routine loads and starts the
// program blocks' server for a faster speed, both sides change speed and a handshake proves
// the line; a handshake that fails, and every request the server does not serve, take the way
// back: the server's silence hands the chip to the monitor, whose break comes at 9600, and the
// monitor puts the resident part back, which serves at 9600 with its overlays to load again.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "link/echo_exchange.h"
#include "link/target_link.h"

namespace tarvo {

// How a switch went. `exchange` is not Ok only when the conversation at 9600 failed (the load,
// the run, the way back): the job then ends as any failed exchange does. With Ok the routine
// serves either at `baud` (switched) or at 9600 again, and `why` says in words for the
// operator why the speed was not kept.
struct FastLineSwitch {
    Exchange exchange = Exchange::Ok;
    bool switched = false;
    std::string why;
};

// For a target that runs the resident routine at 9600: the server for `baud` (19200, 38400
// or 57600) loaded and started, the port set to `baud`, the handshake, then a probe: a block
// of one $FF at `probeAddress` (a flash byte; programming $FF changes none of its bits, but
// it is one high-voltage pass of that row). Without `probeAddress` no probe: the connection
// check makes its own test, which programs nothing. On a failed handshake or probe (or a port
// that does not take the speed) the way back follows at once.
FastLineSwitch SwitchToFastLine(TargetLink& link, unsigned baud,
                                std::optional<std::uint16_t> probeAddress);

// The most data bytes of one block to the server, all within one flash row; a shorter block
// goes padded to this many.
inline constexpr std::size_t kMostFastBlockBytes = 16;

// How a block to the server went: `exchange` says whether every byte came back as its echo;
// `answer` is the server's answer when one came within kFastAnswerWithinMs.
struct FastBlockReply {
    Exchange exchange = Exchange::Ok;
    std::optional<std::uint8_t> answer;
    // The block's last echoes never came (its bytes from there on were lost on the line): the
    // server holds the block short and programs none of it, and no answer is waited for.
    bool echoMissing = false;
    // The answer is $FF: the block summed to zero on the chip, and PRGRNGE programmed it.
    bool programmed() const;
    // The answer is $B0: the chip received the block otherwise than sent and programmed none
    // of it.
    bool refused() const;
};

// One block to the server: the first address, the CPUSPD byte, the last address, `data` (1..16
// bytes within one flash row, whose addresses all have bit 7 set) padded with $FF to 16, and
// the check byte that makes their sum zero modulo 255, each coming back once, then the answer:
// $FF for a block the chip summed to zero and programmed. Each byte of `data` steps the gauge.
//
// The 22 bytes always go as one burst, with or without link.routineBursts: the server does
// not echo, programs only a block whose bytes sum as sent and answers only once all 22 came,
// so the host needs no round trip per byte to keep a changed block from being programmed.
// What a failed echo inside the burst does:
// - a changed echo (a byte changed on the line, or one lost so that the next one's echo came
//   in its place): the host drops what the port still holds and cuts the power, as for any
//   burst. The bytes already on the line before the host heard the echo (with an adapter's
//   latency, the whole block) may complete the block on the chip, and a change the sum
//   modulo 255 cannot see ($00 for $FF) would then be programmed: the host cannot tell what
//   the row holds, so the run fails with its readable report rather than sending the block
//   again (neither a drain nor the way back would say what was programmed);
// - the last echoes missing (every byte before them echoed as sent): on this wire those bytes
//   never reached the chip either, nothing is left in the port, and the server waits for the
//   rest of a block it will never program. `echoMissing` is set, the power stays on, and the
//   caller takes the way back as for a missing answer.
// A stop the operator confirms inside the burst cuts the power.
FastBlockReply SendFastBlock(TargetLink& link, std::uint16_t start,
                             std::span<const std::uint8_t> data);

// One ping to the server (the handshake's bytes are pings too): `sent`, its echo, then the
// server's answer, right when it is the complement of `sent`; each within kFastAnswerWithinMs.
struct FastPingReply {
    Exchange echo = Exchange::Ok;        // how `sent` came back on the line
    std::optional<std::uint8_t> answer;  // the server's answer, when the echo was right
    std::uint8_t sent = 0;
    bool right() const { return answer && *answer == static_cast<std::uint8_t>(~sent); }
};
FastPingReply SendFastPing(TargetLink& link, std::uint8_t sent);

// For a target that runs the resident routine at 9600: the page reader for `baud` (19200,
// 38400 or 57600; routines/fast_line.md, "The page reader") loaded and started and the port
// set to `baud`. The reader has no handshake of its own: its first page is one, so `switched`
// says only that both sides now speak `baud`. A port that does not take the speed takes the
// way back at once, and `why` says so.
FastLineSwitch SwitchToFastReader(TargetLink& link, unsigned baud);

// For a target whose server runs at a fast speed: the port back at 9600, the monitor's break
// after the server's silence, the way back and the resident part. Afterwards the resident
// routine serves at 9600, with no overlay loaded.
Exchange ReturnFromFastLine(TargetLink& link);

}  // namespace tarvo
