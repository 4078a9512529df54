// The trace's masking over the resident routine's conversation: a whole job in one power cycle
// (the code, the download, the overlays loaded and run over the code's range and elsewhere, a
// block programmed over the code, the fast line's blocks and pages and its way back) played
// byte by byte through the follower, as the line carries it one request at a time and as a
// pipelined burst.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "image/crc32_xfer.h"
#include "routines/fast_line_38400_image.h"
#include "routines/fast_line_57600_image.h"
#include "routines/fast_line_map.h"
#include "routines/fast_line_return_image.h"
#include "routines/fast_read_38400_image.h"
#include "routines/resident_blank_image.h"
#include "routines/resident_crc_image.h"
#include "routines/resident_erase_image.h"
#include "routines/resident_map.h"
#include "routines/resident_program_image.h"
#include "routines/resident_read_image.h"
#include "routines/resident_routine_image.h"
#include "trace/secret_byte_follower.h"

namespace tarvo {
namespace {

constexpr std::array<std::uint8_t, 8> kCode{0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x07, 0x18};
constexpr std::uint16_t kOverlay = resident_map::kOverlay;
constexpr std::uint16_t kProgramOverlay = resident_map::kProgramOverlay;
constexpr std::uint8_t kAck = resident_map::kAck;

struct LineByte {
    bool fromHost = false;
    std::uint8_t value = 0;
    bool secret = false;  // carries the code, or is a byte of an answer about it
    unsigned baud = 0;    // not 0: no byte, the port taking this speed
};

// The chip's flash as the synthetic chip answers from it: a pattern with the code in place.
struct Flash {
    Flash() {
        for (std::size_t a = 0; a < bytes.size(); ++a) {
            bytes[a] = static_cast<std::uint8_t>(a * 7 + 3);
        }
        std::fill(bytes.begin() + 0xEC00, bytes.begin() + 0xEC40, 0xFF);
        std::copy(kCode.begin(), kCode.end(), bytes.begin() + 0xFFF6);
    }

    std::vector<std::uint8_t> read(std::uint16_t first, std::uint16_t last) const {
        std::vector<std::uint8_t> reply(bytes.begin() + first, bytes.begin() + last + 1);
        std::uint8_t sum = 0;
        for (std::uint8_t value : reply) {
            sum = static_cast<std::uint8_t>(sum + value);
        }
        reply.push_back(sum);
        return reply;
    }

    std::vector<std::uint8_t> blankCheck(std::uint16_t first, std::uint16_t last) const {
        unsigned at = first;
        while (at <= last && bytes[at] == 0xFF) {
            ++at;
        }
        const auto high = static_cast<std::uint8_t>(at >> 8);
        const auto low = static_cast<std::uint8_t>(at);
        return {high, low, static_cast<std::uint8_t>(high + low)};
    }

    std::vector<std::uint8_t> crc(std::uint16_t first, std::uint16_t last) const {
        const std::uint32_t crc = Crc32Xfer(std::span(bytes).subspan(first, last - first + 1u));
        return {static_cast<std::uint8_t>(crc >> 24), static_cast<std::uint8_t>(crc >> 16),
                static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)};
    }

    std::array<std::uint8_t, 0x10000> bytes{};
};

// The bytes of a conversation in the order the trace sees them, each marked secret or not.
class Conversation {
public:
    explicit Conversation(bool burst) : burst_(burst) {}

    // Power-on to RUN: the code, the break, the monitor's commands, the resident routine's
    // image from $0081 and its frame starting it at $008C.
    void startResidentRoutine() {
        for (std::uint8_t value : kCode) {
            add(true, value, true);
            add(false, value, true);
            add(false, value, true);
        }
        add(false, 0x00, false);  // the break
        monitor({0x4A, 0x00, 0x80}, {0x00});
        monitor({0x49, 0x00, 0x80, 0x00});
        for (std::uint8_t value : ResidentRoutineImage) {
            monitor({0x19, value});
        }
        runFromMonitor();
    }

    template <std::size_t N>
    void load(const std::array<std::uint8_t, N>& overlay, std::uint16_t origin) {
        load(std::vector<std::uint8_t>(overlay.begin(), overlay.end()), origin);
    }
    void load(const std::vector<std::uint8_t>& code, std::uint16_t origin) {
        request(static_cast<std::uint8_t>(0x80 + code.size()), origin, 0, code, false, {kAck},
                false);
    }
    void program(std::uint16_t first, const std::vector<std::uint8_t>& data, bool secret) {
        request(static_cast<std::uint8_t>(data.size()), first,
                static_cast<std::uint16_t>(first + data.size() - 1), data, secret, {kAck}, secret);
    }
    // A run of the overlay in RAM and what it answers.
    void run(std::uint16_t first, std::uint16_t last, const std::vector<std::uint8_t>& reply,
             bool secret) {
        request(0x00, first, last, {}, false, reply, secret);
    }

    // The fast line switched to: `image` loaded (its lower part by a load request), its
    // start-up code run, its upper part and the $06, then the port at `baud`.
    void startFastLine(std::span<const std::uint8_t> image, unsigned baud) {
        load(std::vector<std::uint8_t>(image.begin(), image.begin() + kFastLower), kFastOrigin);
        request(0x00, kFastUpper, 0, {}, false, {}, false);
        send({}, std::vector<std::uint8_t>(image.begin() + kFastLower, image.end()), false, {kAck},
             false);
        addSpeed(baud);
        fastFrom_.push_back(bytes_.size());
    }
    // A ping to the block server, the handshake's bytes among them: the complement comes back.
    void ping(std::uint8_t value) {
        add(true, value, false);
        add(false, value, false);
        add(false, static_cast<std::uint8_t>(~value), false);
    }
    // A block to the block server: the first address, $0A, the last address, `data` padded
    // with $FF to 16 bytes, the check byte that brings the sum of all 22 modulo 255 to $FF, then
    // `answer` ($FF programmed, $B0 refused). Over the code its data and its check byte are
    // secret (the check follows from the block's sum, so it tells the sum of the code's bytes);
    // the padding is
    // the host's own $FF and tells nothing, though its echoes lie among the secret ones.
    void fastBlock(std::uint16_t first, const std::vector<std::uint8_t>& data, bool secret,
                   std::uint8_t answer = 0xFF) {
        fastBlockTo(first, static_cast<std::uint16_t>(first + data.size() - 1), data, secret,
                    answer);
    }
    // The same with a last address of the caller's.
    void fastBlockTo(std::uint16_t first, std::uint16_t last, const std::vector<std::uint8_t>& data,
                     bool secret, std::uint8_t answer = 0xFF) {
        const std::vector<std::uint8_t> header{
            static_cast<std::uint8_t>(first >> 8), static_cast<std::uint8_t>(first), 0x0A,
            static_cast<std::uint8_t>(last >> 8), static_cast<std::uint8_t>(last)};
        // The server's sum: modulo 255, each carry out of bit 7 added back.
        unsigned sum = 0;
        const auto add = [&sum](std::uint8_t value) {
            sum += value;
            sum = (sum & 0xFF) + (sum >> 8);
        };
        for (std::uint8_t value : header) {
            add(value);
        }
        std::vector<LineByte> payload;
        for (std::size_t i = 0; i < kFastData; ++i) {
            const std::uint8_t value = i < data.size() ? data[i] : 0xFF;
            payload.push_back({true, value, secret && i < data.size()});
            add(value);
        }
        payload.push_back({true, static_cast<std::uint8_t>(~sum), secret});
        sendMarked(header, payload, {answer}, secret);
    }
    // A page to the page reader: P's echo, ~P, the page and its sum.
    void page(std::uint8_t high, const Flash& flash, bool secret) {
        std::vector<std::uint8_t> reply{static_cast<std::uint8_t>(~high)};
        const auto first = static_cast<std::uint16_t>(high << 8);
        const std::vector<std::uint8_t> bytes = flash.read(first, first | 0xFF);
        reply.insert(reply.end(), bytes.begin(), bytes.end());
        send({high}, {}, false, reply, secret);
    }
    // Back to the resident routine: the port at 9600, the monitor's break, the way back
    // written and RUN through the monitor, the resident part and its $06.
    void wayBack() {
        fastTo_.push_back(bytes_.size());
        addSpeed(9600);
        add(false, 0x00, false);
        monitor({0x49, 0x00, 0x8C, FastLineReturnImage[0]});
        for (std::size_t i = 1; i < FastLineReturnImage.size(); ++i) {
            monitor({0x19, FastLineReturnImage[i]});
        }
        runFromMonitor();
        send({},
             std::vector<std::uint8_t>(ResidentRoutineImage.end() - kFastUpperSize,
                                       ResidentRoutineImage.end()),
             false, {kAck}, false);
        backAt_.push_back(bytes_.size());
    }
    // The port taking `baud` where no switch asks for it.
    void speed(unsigned baud) {
        lastRequestEnd_ = bytes_.size();
        addSpeed(baud);
    }

    const std::vector<LineByte>& bytes() const { return bytes_; }
    // Where each stretch at the fast speed begins and ends (at its return to 9600), and where
    // each way back has ended.
    const std::vector<std::size_t>& fastFrom() const { return fastFrom_; }
    const std::vector<std::size_t>& fastTo() const { return fastTo_; }
    const std::vector<std::size_t>& backAt() const { return backAt_; }
    // Where the last request's fifth byte (a header's last, a payload's last without one, a
    // speed change) went out.
    std::size_t lastRequestEnd() const { return lastRequestEnd_; }
    std::size_t size() const { return bytes_.size(); }

private:
    void add(bool fromHost, std::uint8_t value, bool secret) {
        bytes_.push_back({fromHost, value, secret});
    }

    void addSpeed(unsigned baud) { bytes_.push_back({false, 0, false, baud}); }

    static constexpr std::uint16_t kFastOrigin = 0x008C;
    static constexpr std::uint16_t kFastUpper = 0x00C2;
    static constexpr std::size_t kFastLower = kFastUpper - kFastOrigin;
    static constexpr std::size_t kFastUpperSize = 0x00F0 - kFastUpper;
    static constexpr std::size_t kFastData = 16;

    // READSP, the frame starting $008C, RUN.
    void runFromMonitor() {
        monitor({0x0C}, {0x00, 0xFA});
        monitor({0x49, 0x00, 0xFA, 0x00});
        for (std::uint8_t value : {0x00, 0x00, 0x00, 0x00, 0x8C}) {
            monitor({0x19, static_cast<std::uint8_t>(value)});
        }
        monitor({0x28});
    }

    void monitor(std::initializer_list<std::uint8_t> command,
                 std::initializer_list<std::uint8_t> reply = {}) {
        for (std::uint8_t value : command) {
            add(true, value, false);
            add(false, value, false);
            add(false, value, false);
        }
        for (std::uint8_t value : reply) {
            add(false, value, false);
        }
    }

    // Five request bytes and the payload, each echoed once by the line, then the answer. The
    // echoes of a request about the code that come after its fifth byte went out are masked
    // too: on a line that lost a byte, the answer's first bytes would take their places.
    void request(std::uint8_t command, std::uint16_t first, std::uint16_t last,
                 const std::vector<std::uint8_t>& payload, bool payloadSecret,
                 const std::vector<std::uint8_t>& reply, bool replySecret) {
        send({command, static_cast<std::uint8_t>(first >> 8), static_cast<std::uint8_t>(first),
              static_cast<std::uint8_t>(last >> 8), static_cast<std::uint8_t>(last)},
             payload, payloadSecret, reply, replySecret);
    }

    // A header and a payload to a running routine, each byte echoed once by the line, then
    // the answer. The echoes of a header about the code still to come after its last byte
    // went out are masked too: on a line that lost a byte, the answer's first bytes would take
    // their places.
    void send(const std::vector<std::uint8_t>& header, const std::vector<std::uint8_t>& payload,
              bool payloadSecret, const std::vector<std::uint8_t>& reply, bool replySecret) {
        std::vector<LineByte> marked;
        for (std::uint8_t value : payload) {
            marked.push_back({true, value, payloadSecret});
        }
        sendMarked(header, marked, reply, replySecret);
    }
    // The same with each payload byte marked on its own as it goes out; every payload byte's
    // echo is masked in a request about the code, where a byte lost or added on the line would
    // bring a secret one in its place.
    void sendMarked(const std::vector<std::uint8_t>& header, const std::vector<LineByte>& payload,
                    const std::vector<std::uint8_t>& reply, bool replySecret) {
        std::vector<LineByte> sent;
        for (std::uint8_t value : header) {
            sent.push_back({true, value, false});
        }
        sent.insert(sent.end(), payload.begin(), payload.end());
        const bool aboutTheCode =
            replySecret || std::any_of(payload.begin(), payload.end(),
                                       [](const LineByte& byte) { return byte.secret; });
        const std::size_t lastOfHeader = header.size() - 1;  // wraps for none: no such byte
        // Without a header the payload's last byte is what decides.
        const std::size_t deciding = header.empty() ? sent.size() - 1 : lastOfHeader;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            if (i == deciding) {
                lastRequestEnd_ = bytes_.size();
            }
            bytes_.push_back(sent[i]);
            if (!burst_) {
                // From the header's last byte on (the one that tells the request is about the
                // code) every echo is still to come when it is known.
                add(false, sent[i].value,
                    sent[i].secret || (i + 1 >= header.size() && aboutTheCode));
            }
        }
        if (burst_) {
            for (std::size_t i = 0; i < sent.size(); ++i) {
                add(false, sent[i].value, sent[i].secret || aboutTheCode);
            }
        }
        for (std::uint8_t value : reply) {
            add(false, value, replySecret);
        }
    }

    bool burst_;
    std::vector<LineByte> bytes_;
    std::size_t lastRequestEnd_ = 0;
    std::vector<std::size_t> fastFrom_, fastTo_, backAt_;
};

// A job over the code's range and a range beside it with every overlay, in an order that
// leaves the program overlay in place under the short read overlay but not under the CRC's.
Conversation WholeJob(bool burst) {
    const Flash flash;
    Conversation line(burst);
    line.startResidentRoutine();
    line.load(ResidentEraseOverlay, kOverlay);
    line.run(0, 0, {kAck}, false);
    line.load(ResidentBlankOverlay, kOverlay);
    line.run(0xFFF0, 0xFFFF, flash.blankCheck(0xFFF0, 0xFFFF), true);
    line.run(0xEC00, 0xEC3F, flash.blankCheck(0xEC00, 0xEC3F), false);
    line.load(ResidentProgramOverlay, kProgramOverlay);
    line.program(0xEC00, std::vector<std::uint8_t>(32, 0x5A), false);
    line.program(0xFFF0, flash.read(0xFFF0, 0xFFFF), true);  // 16 bytes and the sum: 17
    line.load(ResidentCrcOverlay, kOverlay);
    line.run(0xFFD0, 0xFFFF, flash.crc(0xFFD0, 0xFFFF), true);
    line.run(0xEC00, 0xEC3F, flash.crc(0xEC00, 0xEC3F), false);
    line.load(ResidentProgramOverlay, kProgramOverlay);
    line.load(ResidentReadOverlay, kOverlay);
    line.run(0xFFF0, 0xFFFF, flash.read(0xFFF0, 0xFFFF), true);
    line.run(0xFFF8, 0xFFF8, flash.read(0xFFF8, 0xFFF8), true);  // one byte of the code
    line.run(0xEC00, 0xEC1F, flash.read(0xEC00, 0xEC1F), false);
    line.program(0xEC40, {1, 2, 3, 4, 5, 6, 7, 8}, false);
    line.program(0xFFFC, {0x11, 0x22, 0x33, 0x44}, true);  // the code's last two bytes
    return line;
}

// A job that takes the fast line twice: the block server at 57600 (the handshake, the probe,
// blocks beside the code and over it, each kind once refused and sent again, a ping), the way
// back, a read at 9600, then the page reader at 38400 (a page beside the code, the code's page,
// another), the way back and a CRC.
Conversation FastJob(bool burst) {
    const Flash flash;
    Conversation line(burst);
    line.startResidentRoutine();
    line.load(ResidentEraseOverlay, kOverlay);
    line.run(0, 0, {kAck}, false);
    line.startFastLine(FastLine57600Image, 57600);
    line.ping(0x5A);
    line.ping(0x3C);
    line.fastBlock(0xEC00, {0xFF}, false);
    line.fastBlock(0xEC00, std::vector<std::uint8_t>(16, 0x5A), false);
    line.fastBlock(0xFFF0, std::vector<std::uint8_t>(kCode.begin(), kCode.begin() + 6), false);
    line.fastBlock(0xFFF4, {0xFF, 0xFF, kCode[0], kCode[1]}, true);
    line.fastBlock(0xFFFC, {kCode[6], kCode[7], 0xFF, 0xFE}, true);
    line.fastBlock(0xEC10, {1, 2, 3, 4}, false, fast_line_map::kNotProgrammed);
    line.fastBlock(0xEC10, {1, 2, 3, 4}, false);
    const std::vector<std::uint8_t> code(kCode.begin(), kCode.end());
    line.fastBlock(0xFFF6, code, true, fast_line_map::kNotProgrammed);
    line.fastBlock(0xFFF6, code, true);
    line.fastBlock(0xFFF8, {kCode[2], kCode[3], 0xFF}, true);  // a code byte $FF before the padding
    line.ping(0x6F);
    line.wayBack();
    line.load(ResidentReadOverlay, kOverlay);
    line.run(0xFFF0, 0xFFFF, flash.read(0xFFF0, 0xFFFF), true);
    line.run(0xEC00, 0xEC1F, flash.read(0xEC00, 0xEC1F), false);
    line.startFastLine(FastRead38400Image, 38400);
    line.page(0xEC, flash, false);
    line.page(0xFF, flash, true);
    line.page(0xFB, flash, false);
    line.wayBack();
    line.load(ResidentCrcOverlay, kOverlay);
    line.run(0xFFD0, 0xFFFF, flash.crc(0xFFD0, 0xFFFF), true);
    line.run(0xEC00, 0xEC3F, flash.crc(0xEC00, 0xEC3F), false);
    return line;
}

// Whether the trace masks each byte of `line` (never a speed change).
std::vector<bool> Masks(const std::vector<LineByte>& line) {
    SecretByteFollower follower;
    follower.powerOn();
    std::vector<bool> masks;
    for (const LineByte& byte : line) {
        if (byte.baud != 0) {
            follower.lineSpeed(byte.baud);
            masks.push_back(false);
            continue;
        }
        masks.push_back(byte.fromHost ? follower.sent(byte.value) : follower.received(byte.value));
    }
    return masks;
}

// The index of the first byte after the resident routine's start.
std::size_t AfterRun(bool burst) {
    Conversation line(burst);
    line.startResidentRoutine();
    return line.size();
}

TEST(ResidentRoutineTrace, MasksExactlyTheCodeAndWhatTellsOfIt) {
    for (bool burst : {false, true}) {
        const std::vector<LineByte> line = WholeJob(burst).bytes();
        const std::vector<bool> masks = Masks(line);
        for (std::size_t i = 0; i < line.size(); ++i) {
            EXPECT_EQ(masks[i], line[i].secret)
                << (burst ? "burst" : "byte by byte") << ", byte " << i << " "
                << (line[i].fromHost ? "->" : "<-") << " " << int{line[i].value};
        }
    }
}

// At the fast speed the handshake, the pings, the answers, a block beside the code (its bytes
// those of the code), the padding of every block and the break show; the data, the check byte
// and the answer of a block over the code, refused or programmed, and a page over it do not.
TEST(ResidentRoutineTrace, TheFastLineMasksWhatTheSameDataWouldBeMaskedAsAt9600) {
    for (bool burst : {false, true}) {
        const std::vector<LineByte> line = FastJob(burst).bytes();
        const std::vector<bool> masks = Masks(line);
        for (std::size_t i = 0; i < line.size(); ++i) {
            EXPECT_EQ(masks[i], line[i].secret)
                << (burst ? "burst" : "byte by byte") << ", byte " << i << " "
                << (line[i].fromHost ? "->" : "<-") << " " << int{line[i].value};
        }
    }
}

// The check byte of a block over the code is minus the block's sum: with the header and the
// padding in the clear it would give away the sum of the code's bytes. It goes out masked and
// comes back masked, refused or programmed, while the padding the host sends shows.
TEST(ResidentRoutineTrace, TheCheckByteOfABlockOverTheCodeIsMaskedWithItsEcho) {
    for (bool burst : {false, true}) {
        for (std::uint8_t answer : {fast_line_map::kNotProgrammed, fast_line_map::kProgrammed}) {
            Conversation line(burst);
            line.startResidentRoutine();
            line.startFastLine(FastLine57600Image, 57600);
            line.ping(0x5A);
            line.ping(0x3C);
            const std::size_t block = line.size();
            line.fastBlock(0xFFF8, {kCode[2], kCode[3]}, true, answer);
            const std::vector<bool> masks = Masks(line.bytes());
            // The block's bytes as the trace sees them: its 22 bytes going out, then their
            // echoes (burst) or each with its echo, then the answer.
            std::vector<std::size_t> sent, echoes;
            for (std::size_t i = block; i + 1 < line.size(); ++i) {
                (line.bytes()[i].fromHost ? sent : echoes).push_back(i);
            }
            ASSERT_EQ(sent.size(), 22u);
            ASSERT_EQ(echoes.size(), 22u);
            const std::string where = std::string(burst ? "burst" : "byte by byte") + ", answer " +
                                      std::to_string(answer);
            EXPECT_TRUE(masks[sent[21]]) << where << ": the check byte";
            EXPECT_TRUE(masks[echoes[21]]) << where << ": its echo";
            EXPECT_TRUE(masks[line.size() - 1]) << where << ": the answer";
            for (std::size_t k = 7; k < 21; ++k) {
                EXPECT_FALSE(masks[sent[k]]) << where << ": padding byte " << k - 5;
            }
        }
    }
}

// A block whose last address lies below its first or more than 15 past it has PRGRNGE
// program the server's own code after DATA, for as long as that range takes: every chip byte
// after it is masked until the way back has come as awaited, and shows again from there.
TEST(ResidentRoutineTrace, AFastBlockPastItsDataMasksEverythingUntilTheWayBack) {
    for (bool burst : {false, true}) {
        for (std::uint16_t last : {0xEC10, 0xEBFF}) {
            Conversation line(burst);
            line.startResidentRoutine();
            line.startFastLine(FastLine57600Image, 57600);
            line.ping(0x5A);
            line.ping(0x3C);
            line.fastBlockTo(0xEC00, static_cast<std::uint16_t>(last), {1, 2, 3, 4}, false);
            const std::size_t header = line.lastRequestEnd();
            line.ping(0x10);
            line.wayBack();
            const std::size_t back = line.backAt().back();
            line.load(ResidentEraseOverlay, kOverlay);
            line.run(0, 0, {kAck}, false);
            const std::vector<bool> masks = Masks(line.bytes());
            const std::string where =
                std::string(burst ? "burst" : "byte by byte") + ", last " + std::to_string(last);
            for (std::size_t i = header + 1; i < line.size(); ++i) {
                const LineByte& byte = line.bytes()[i];
                if (!byte.fromHost && byte.baud == 0) {
                    EXPECT_EQ(masks[i], i < back) << where << ": byte " << i;
                }
            }
        }
    }
}

struct LineFault {
    const char* name;
    std::function<void(std::vector<LineByte>&, std::size_t)> apply;
};

const std::vector<LineFault>& LineFaults() {
    static const std::vector<LineFault> faults{
        {"lost",
         [](std::vector<LineByte>& line, std::size_t at) { line.erase(line.begin() + at); }},
        {"garbled", [](std::vector<LineByte>& line, std::size_t at) { line[at].value ^= 0x01; }},
        {"added after",
         [](std::vector<LineByte>& line, std::size_t at) {
             line.insert(line.begin() + at + 1, LineByte{false, 0xFF, false});
         }},
    };
    return faults;
}

TEST(ResidentRoutineTrace, NoAnswerAboutTheCodeShowsWhateverTheLineLosesGarblesOrAdds) {
    for (bool burst : {false, true}) {
        const std::vector<LineByte> clean = WholeJob(burst).bytes();
        for (std::size_t at = AfterRun(burst); at < clean.size(); ++at) {
            if (clean[at].fromHost) {
                continue;
            }
            for (const LineFault& fault : LineFaults()) {
                std::vector<LineByte> line = clean;
                fault.apply(line, at);
                const std::vector<bool> masks = Masks(line);
                for (std::size_t i = 0; i < line.size(); ++i) {
                    ASSERT_TRUE(masks[i] || !line[i].secret)
                        << (burst ? "burst" : "byte by byte") << ", chip byte " << at << " "
                        << fault.name << ": byte " << i << " shows";
                }
            }
        }
    }
}

// A byte lost, changed or added at the fast speed leaves the follower unsure of which byte is
// which: no byte of the code shows, and once the way back has come as awaited the bytes after
// it are masked as on the clean line again.
TEST(ResidentRoutineTrace, AFaultAtTheFastSpeedMasksUntilTheWayBackThenNoMore) {
    for (bool burst : {false, true}) {
        const Conversation job = FastJob(burst);
        const std::vector<LineByte>& clean = job.bytes();
        const std::vector<bool> cleanMasks = Masks(clean);
        for (std::size_t stretch = 0; stretch < job.fastFrom().size(); ++stretch) {
            // After the way back, up to the next stretch at the fast speed or the end.
            const std::size_t back = job.backAt()[stretch];
            const std::size_t end =
                stretch + 1 < job.fastFrom().size() ? job.fastFrom()[stretch + 1] : clean.size();
            for (std::size_t at = job.fastFrom()[stretch]; at < job.fastTo()[stretch]; ++at) {
                if (clean[at].fromHost) {
                    continue;
                }
                for (const LineFault& fault : LineFaults()) {
                    std::vector<LineByte> line = clean;
                    fault.apply(line, at);
                    const std::vector<bool> masks = Masks(line);
                    const std::string where = std::string(burst ? "burst" : "byte by byte") +
                                              ", chip byte " + std::to_string(at) + " " +
                                              fault.name;
                    for (std::size_t i = 0; i < line.size(); ++i) {
                        ASSERT_TRUE(masks[i] || !line[i].secret) << where << ": byte " << i;
                    }
                    // The bytes from the way back's end on sit as far from the line's end as
                    // in the clean line.
                    const std::size_t shift = line.size() - clean.size();
                    for (std::size_t i = back; i < end; ++i) {
                        ASSERT_EQ(masks[i + shift], cleanMasks[i])
                            << where << ": byte " << i << " after the way back";
                    }
                }
            }
        }
    }
}

// The page reader misreads the host's P: asked for $FB it answers with the code's page. Its ~P
// is not the one awaited, so the page that follows shows nothing of the code.
TEST(ResidentRoutineTrace, APageTheReaderMisreadShowsNothingOfTheCode) {
    const Flash flash;
    for (bool burst : {false, true}) {
        const Conversation job = FastJob(burst);
        std::vector<LineByte> line = job.bytes();
        const auto asked =
            std::find_if(line.begin() + job.fastFrom()[1], line.end(),
                         [](const LineByte& b) { return b.fromHost && b.value == 0xFB; });
        ASSERT_NE(asked, line.end());
        const auto reply = asked + 2;  // after its echo
        reply->value = 0x00;           // ~$FF
        const std::vector<std::uint8_t> codePage = flash.read(0xFF00, 0xFFFF);
        for (std::size_t i = 0; i < codePage.size(); ++i) {
            reply[1 + i].value = codePage[i];
        }
        const std::vector<bool> masks = Masks(line);
        const auto first = static_cast<std::size_t>(reply - line.begin());
        for (std::size_t i = first; i < first + 1 + codePage.size(); ++i) {
            EXPECT_TRUE(masks[i]) << (burst ? "burst" : "byte by byte") << ", byte " << i;
        }
    }
}

TEST(ResidentRoutineTrace, CodeTheFollowerDoesNotKnowMasksEveryByteAfterIt) {
    const std::vector<std::uint8_t> halfAReadOverlay(ResidentReadOverlay.begin(),
                                                     ResidentReadOverlay.begin() + 6);
    struct Case {
        const char* name;
        std::function<void(Conversation&)> disturb;  // its last request is the one that does
    };
    const Case cases[] = {
        {"a run before any overlay",
         [](Conversation& line) { line.run(0xEC00, 0xEC1F, {}, false); }},
        {"a run of half an overlay",
         [&](Conversation& line) {
             line.load(halfAReadOverlay, kOverlay);
             line.run(0xEC00, 0xEC1F, {}, false);
         }},
        {"a run of an overlay a block overwrote",
         [](Conversation& line) {
             line.load(ResidentProgramOverlay, kProgramOverlay);
             line.load(ResidentReadOverlay, kOverlay);
             line.program(0xEC00, {1, 2, 3, 4}, false);
             line.run(0xEC00, 0xEC1F, {}, false);
         }},
        {"a load into the resident part",
         [](Conversation& line) {
             line.load({0x9D, 0x9D, 0x9D, 0x9D}, 0x00C2);
         }},
        {"a load below the overlay space",
         [](Conversation& line) {
             line.load({0x9D, 0x9D}, 0x008A);
         }},
        {"a block with no program overlay",
         [](Conversation& line) {
             line.program(0xEC00, {1, 2, 3, 4}, false);
         }},
        {"a block after the CRC overlay overwrote the program overlay",
         [](Conversation& line) {
             line.load(ResidentProgramOverlay, kProgramOverlay);
             line.load(ResidentCrcOverlay, kOverlay);
             line.program(0xEC00, {1, 2, 3, 4}, false);
         }},
        {"a block longer than the row",
         [](Conversation& line) {
             line.load(ResidentProgramOverlay, kProgramOverlay);
             line.program(0xEC00, std::vector<std::uint8_t>(33, 0x5A), false);
         }},
        {"a fast image's start-up run for another place",
         [](Conversation& line) {
             line.load(std::vector<std::uint8_t>(FastLine57600Image.begin(),
                                                 FastLine57600Image.begin() + 0x36),
                       0x008C);
             line.run(0x00C0, 0, {}, false);
         }},
        {"a fast image whose upper part is not its own",
         [](Conversation& line) {
             std::array<std::uint8_t, FastLine38400Image.size()> image = FastLine38400Image;
             image.back() ^= 0x01;
             line.startFastLine(image, 38400);
         }},
        {"a speed change while the resident routine serves at 9600",
         [](Conversation& line) { line.speed(57600); }},
    };
    for (bool burst : {false, true}) {
        for (const Case& c : cases) {
            Conversation line(burst);
            line.startResidentRoutine();
            c.disturb(line);
            const std::size_t request = line.lastRequestEnd();
            // An ordinary exchange after it, which would show on an undisturbed line.
            line.load(ResidentEraseOverlay, kOverlay);
            line.run(0, 0, {kAck}, false);
            const std::vector<bool> masks = Masks(line.bytes());
            for (std::size_t i = request + 1; i < line.size(); ++i) {
                if (!line.bytes()[i].fromHost && line.bytes()[i].baud == 0) {
                    EXPECT_TRUE(masks[i])
                        << (burst ? "burst" : "byte by byte") << ", " << c.name << ": byte " << i;
                }
            }
        }
    }
}

}  // namespace
}  // namespace tarvo
