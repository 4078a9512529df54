// The trace's masking over the resident routine's conversation: a whole job in one power cycle
// (the code, the download, the overlays loaded and run over the code's range and elsewhere, a
// block programmed over the code) played byte by byte through the follower, as the line
// carries it one request at a time and as a pipelined burst.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "image/crc32_xfer.h"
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
        monitor({0x0C}, {0x00, 0xFA});
        monitor({0x49, 0x00, 0xFA, 0x00});
        for (std::uint8_t value : {0x00, 0x00, 0x00, 0x00, 0x8C}) {
            monitor({0x19, static_cast<std::uint8_t>(value)});
        }
        monitor({0x28});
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

    const std::vector<LineByte>& bytes() const { return bytes_; }
    // Where the last request's fifth byte went out.
    std::size_t lastRequestEnd() const { return lastRequestEnd_; }
    std::size_t size() const { return bytes_.size(); }

private:
    void add(bool fromHost, std::uint8_t value, bool secret) {
        bytes_.push_back({fromHost, value, secret});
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
        std::vector<LineByte> sent{{true, command, false},
                                   {true, static_cast<std::uint8_t>(first >> 8), false},
                                   {true, static_cast<std::uint8_t>(first), false},
                                   {true, static_cast<std::uint8_t>(last >> 8), false},
                                   {true, static_cast<std::uint8_t>(last), false}};
        for (std::uint8_t value : payload) {
            sent.push_back({true, value, payloadSecret});
        }
        const bool aboutTheCode = payloadSecret || replySecret;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            if (i == 4) {
                lastRequestEnd_ = bytes_.size();
            }
            bytes_.push_back(sent[i]);
            if (!burst_) {
                add(false, sent[i].value, sent[i].secret || (i == 4 && aboutTheCode));
            }
        }
        if (burst_) {
            for (std::size_t i = 0; i < sent.size(); ++i) {
                add(false, sent[i].value, sent[i].secret || (i < 5 && aboutTheCode));
            }
        }
        for (std::uint8_t value : reply) {
            add(false, value, replySecret);
        }
    }

    bool burst_;
    std::vector<LineByte> bytes_;
    std::size_t lastRequestEnd_ = 0;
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

// Whether the trace masks each byte of `line`.
std::vector<bool> Masks(const std::vector<LineByte>& line) {
    SecretByteFollower follower;
    follower.powerOn();
    std::vector<bool> masks;
    for (const LineByte& byte : line) {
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

TEST(ResidentRoutineTrace, NoAnswerAboutTheCodeShowsWhateverTheLineLosesGarblesOrAdds) {
    struct Fault {
        const char* name;
        std::function<void(std::vector<LineByte>&, std::size_t)> apply;
    };
    const Fault faults[] = {
        {"lost",
         [](std::vector<LineByte>& line, std::size_t at) { line.erase(line.begin() + at); }},
        {"garbled", [](std::vector<LineByte>& line, std::size_t at) { line[at].value ^= 0x01; }},
        {"added after",
         [](std::vector<LineByte>& line, std::size_t at) {
             line.insert(line.begin() + at + 1, LineByte{false, 0xFF, false});
         }},
    };
    for (bool burst : {false, true}) {
        const std::vector<LineByte> clean = WholeJob(burst).bytes();
        for (std::size_t at = AfterRun(burst); at < clean.size(); ++at) {
            if (clean[at].fromHost) {
                continue;
            }
            for (const Fault& fault : faults) {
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
                if (!line.bytes()[i].fromHost) {
                    EXPECT_TRUE(masks[i])
                        << (burst ? "burst" : "byte by byte") << ", " << c.name << ": byte " << i;
                }
            }
        }
    }
}

}  // namespace
}  // namespace tarvo
