// The resident routine and its overlays on the CPU core against the simulated flash: each
// request's answer, the CRC against a host implementation, the blank check's first non-$FF
// address, and how soon after a byte the routine takes the next one.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "image/crc32_xfer.h"
#include "link/byte_link.h"
#include "link/line_timing.h"
#include "link/resident_images.h"
#include "routines/resident_blank_image.h"
#include "routines/resident_crc_image.h"
#include "routines/resident_erase_image.h"
#include "routines/resident_map.h"
#include "routines/resident_program_image.h"
#include "routines/resident_read_image.h"
#include "routines/resident_routine_image.h"
#include "tests/sim/chip_bench.h"

namespace {

using namespace std::chrono_literals;
using simtest::ChipBench;

namespace map = tarvo::resident_map;
constexpr std::uint8_t kStartEntry = map::kOverlay;
constexpr std::uint16_t kOverlay = map::kOverlay;
constexpr std::uint16_t kProgramOverlay = map::kProgramOverlay;
constexpr std::uint8_t kRun = map::kRunCommand;
constexpr std::uint8_t kLoad = map::kLoadCommand;
constexpr std::uint8_t kAck = map::kAck;
constexpr std::uint16_t kEraseKey = map::kEraseKey;

// The host's side of the checksum overlay.
std::uint32_t Crc32(const std::vector<std::uint8_t>& bytes) {
    return tarvo::Crc32Xfer(bytes);
}

// A host of the resident routine on the bench: requests, overlays and answers.
struct ResidentHost {
    explicit ResidentHost(sim::Time gap = tarvo::kIdleBeforeResidentByte) {
        started = bench.startRoutine(std::vector<std::uint8_t>(tarvo::ResidentRoutineImage.begin(),
                                                               tarvo::ResidentRoutineImage.end()),
                                     kStartEntry);
        bench.idleAfterByte = gap;
    }

    bool request(std::uint8_t command, std::uint16_t first, std::uint16_t last) {
        for (std::uint8_t value :
             {command, static_cast<std::uint8_t>(first >> 8), static_cast<std::uint8_t>(first),
              static_cast<std::uint8_t>(last >> 8), static_cast<std::uint8_t>(last)}) {
            if (!bench.sendToRoutine(value)) {
                return false;
            }
        }
        return true;
    }

    template <std::size_t N>
    bool load(const std::array<std::uint8_t, N>& image, std::uint16_t origin) {
        if (!request(static_cast<std::uint8_t>(kLoad + N), origin, 0)) {
            return false;
        }
        for (std::uint8_t value : image) {
            if (!bench.sendToRoutine(value)) {
                return false;
            }
        }
        return bench.read() == kAck;
    }

    std::optional<std::uint16_t> word() {
        const auto high = bench.read();
        const auto low = bench.read();
        if (!high || !low) {
            return std::nullopt;
        }
        return static_cast<std::uint16_t>(*high << 8 | *low);
    }

    // The blank check's answer, its check byte compared.
    std::optional<std::uint16_t> blankCheck(std::uint16_t first, std::uint16_t last) {
        if (!request(kRun, first, last)) {
            return std::nullopt;
        }
        const auto address = word();
        const auto sum = bench.read();
        if (!address || sum != static_cast<std::uint8_t>((*address >> 8) + (*address & 0xFF))) {
            return std::nullopt;
        }
        return address;
    }

    std::optional<std::uint32_t> crc(std::uint16_t first, std::uint16_t last) {
        if (!request(kRun, first, last)) {
            return std::nullopt;
        }
        const auto high = word();
        const auto low = word();
        if (!high || !low) {
            return std::nullopt;
        }
        return static_cast<std::uint32_t>(*high) << 16 | *low;
    }

    bool program(std::uint16_t first, const std::vector<std::uint8_t>& data) {
        if (!request(static_cast<std::uint8_t>(data.size()), first,
                     static_cast<std::uint16_t>(first + data.size() - 1))) {
            return false;
        }
        for (std::uint8_t value : data) {
            if (!bench.sendToRoutine(value)) {
                return false;
            }
        }
        return bench.read() == kAck;
    }

    std::optional<std::vector<std::uint8_t>> read(std::uint16_t first, std::uint16_t last) {
        if (!request(kRun, first, last)) {
            return std::nullopt;
        }
        std::vector<std::uint8_t> bytes;
        std::uint8_t sum = 0;
        for (unsigned a = first; a <= last; ++a) {
            const auto value = bench.read();
            if (!value) {
                return std::nullopt;
            }
            bytes.push_back(*value);
            sum = static_cast<std::uint8_t>(sum + *value);
        }
        return bench.read() == sum ? std::optional(bytes) : std::nullopt;
    }

    ChipBench bench;
    bool started = false;
};

std::vector<std::uint8_t> FlashBytes(ChipBench& bench, std::uint16_t first, std::uint16_t last) {
    std::vector<std::uint8_t> bytes;
    for (unsigned a = first; a <= last; ++a) {
        bytes.push_back(bench.chip.flash(static_cast<std::uint16_t>(a)));
    }
    return bytes;
}

TEST(ResidentRoutine, FitsTheRamBelowItsStack) {
    // Downloaded from $0081; the resident part must end below the 16 bytes kept for the stack.
    EXPECT_EQ(0x0081 + tarvo::ResidentRoutineImage.size(), 0x00F0u);
    // The overlays stay below the resident part at $00C2, the program overlay's code above the
    // 32-byte row of data it programs.
    for (std::size_t size :
         {tarvo::ResidentEraseOverlay.size(), tarvo::ResidentReadOverlay.size(),
          tarvo::ResidentBlankOverlay.size(), tarvo::ResidentCrcOverlay.size()}) {
        EXPECT_LE(kOverlay + size, 0x00C2u);
    }
    EXPECT_LE(kProgramOverlay + tarvo::ResidentProgramOverlay.size(), 0x00C2u);
}

TEST(ResidentRoutine, HostCrcIsTheNamedOne) {
    EXPECT_EQ(Crc32({'1', '2', '3', '4', '5', '6', '7', '8', '9'}), 0xBD0BE338u);
}

TEST(ResidentRoutine, ChipCrcEqualsTheHostsOverEveryByteValue) {
    ResidentHost host;
    ASSERT_TRUE(host.started);
    ASSERT_TRUE(host.load(tarvo::ResidentCrcOverlay, kOverlay));
    for (unsigned value = 0; value < 256; ++value) {
        host.bench.chip.setFlash(0xEC00, static_cast<std::uint8_t>(value));
        ASSERT_EQ(host.crc(0xEC00, 0xEC00), Crc32({static_cast<std::uint8_t>(value)}))
            << "byte " << value;
    }
    // Every value in one range, and the whole flash with a pattern, vectors included.
    for (unsigned i = 0; i < 256; ++i) {
        host.bench.chip.setFlash(static_cast<std::uint16_t>(0xEC00 + i),
                                 static_cast<std::uint8_t>(255 - i));
    }
    EXPECT_EQ(host.crc(0xEC00, 0xECFF), Crc32(FlashBytes(host.bench, 0xEC00, 0xECFF)));
    for (unsigned a = 0xED00; a <= 0xFBFF; ++a) {
        host.bench.chip.setFlash(static_cast<std::uint16_t>(a), static_cast<std::uint8_t>(a * 7));
    }
    // The longest range the host asks for answers well inside its wait for a byte.
    const auto timed = [&host](std::uint16_t last) {
        const sim::Time before = host.bench.scheduler.now();
        EXPECT_EQ(host.crc(0xEC00, last), Crc32(FlashBytes(host.bench, 0xEC00, last)));
        return host.bench.scheduler.now() - before;
    };
    const sim::Time whole = timed(0xFBFF);
    EXPECT_LT(whole, std::chrono::milliseconds(tarvo::kByteTimeoutMs) / 2);
    const sim::Time half = timed(0xF3FF);
    std::printf(
        "[ resident crc ] 4096 bytes: %.1f ms from the request's first byte to the answer; "
        "%.1f bus cycles a byte\n",
        std::chrono::duration<double, std::milli>(whole).count(),
        static_cast<double>(sim::TimeToCycles(whole - half)) / 2048);
    EXPECT_EQ(host.crc(0xFFD0, 0xFFFF), Crc32(FlashBytes(host.bench, 0xFFD0, 0xFFFF)));
}

TEST(ResidentRoutine, BlankCheckNamesTheFirstByteThatIsNotErased) {
    ResidentHost host;
    ASSERT_TRUE(host.started);
    ASSERT_TRUE(host.load(tarvo::ResidentBlankOverlay, kOverlay));
    EXPECT_EQ(host.blankCheck(0xEC00, 0xFBFF), 0xFC00);
    EXPECT_EQ(host.blankCheck(0xFFD0, 0xFFFF), 0x0000);  // last + 1
    // A single programmed bit at each position of a block and at each end of both ranges.
    std::vector<std::uint16_t> positions{0xEC00, 0xFBFF, 0xFFD0, 0xFFFF};
    for (unsigned i = 0; i < 32; ++i) {
        positions.push_back(static_cast<std::uint16_t>(0xF000 + i));
    }
    for (std::uint16_t at : positions) {
        host.bench.chip.setFlash(at, 0x7F);
        const std::uint16_t first = at >= 0xFFD0 ? 0xFFD0 : 0xEC00;
        const std::uint16_t last = at >= 0xFFD0 ? 0xFFFF : 0xFBFF;
        EXPECT_EQ(host.blankCheck(first, last), at);
        host.bench.chip.setFlash(at, 0xFF);
    }
    // The first of two.
    host.bench.chip.setFlash(0xF123, 0x00);
    host.bench.chip.setFlash(0xF124, 0x00);
    EXPECT_EQ(host.blankCheck(0xEC00, 0xFBFF), 0xF123);
}

TEST(ResidentRoutine, EraseProgramAndReadInOnePowerCycle) {
    ResidentHost host;
    ASSERT_TRUE(host.started);
    for (unsigned a = 0xEC00; a <= 0xFBFF; a += 3) {
        host.bench.chip.setFlash(static_cast<std::uint16_t>(a), 0x00);
    }
    host.bench.chip.setFlash(0xFFF6, 0x12);
    ASSERT_TRUE(host.load(tarvo::ResidentEraseOverlay, kOverlay));
    ASSERT_TRUE(host.request(kRun, kEraseKey, kEraseKey));
    ASSERT_EQ(host.bench.read(), kAck);
    EXPECT_EQ(host.bench.chip.flash(0xEC00), 0xFF);
    EXPECT_EQ(host.bench.chip.flash(0xFFF6), 0xFF);

    ASSERT_TRUE(host.load(tarvo::ResidentProgramOverlay, kProgramOverlay));
    std::vector<std::uint8_t> row(32);
    for (unsigned i = 0; i < row.size(); ++i) {
        row[i] = static_cast<std::uint8_t>(i * 9 + 1);
    }
    ASSERT_TRUE(host.program(0xF000, row));
    ASSERT_TRUE(host.program(0xFFF0, {0xA1, 0xB2, 0xC3}));  // a block shorter than a row
    EXPECT_EQ(FlashBytes(host.bench, 0xF000, 0xF01F), row);
    EXPECT_EQ(FlashBytes(host.bench, 0xFFF0, 0xFFF3),
              (std::vector<std::uint8_t>{0xA1, 0xB2, 0xC3, 0xFF}));

    ASSERT_TRUE(host.load(tarvo::ResidentReadOverlay, kOverlay));
    EXPECT_EQ(host.read(0xF000, 0xF01F), row);
    ASSERT_TRUE(host.load(tarvo::ResidentCrcOverlay, kOverlay));
    EXPECT_EQ(host.crc(0xF000, 0xF01F), Crc32(row));
}

TEST(ResidentRoutine, ErasesOnlyForTheHostsEraseRequest) {
    // A load request that lost its command byte on the line reads as a run request whose first
    // address is the load's origin: with the erase overlay still loaded, that must erase
    // nothing.
    ResidentHost host;
    ASSERT_TRUE(host.started);
    host.bench.chip.setFlash(0xF000, 0x42);
    ASSERT_TRUE(host.load(tarvo::ResidentEraseOverlay, kOverlay));
    for (std::uint16_t first : {std::uint16_t{0x8C00}, std::uint16_t{0xAC00}, std::uint16_t{0}}) {
        ASSERT_TRUE(host.request(kRun, first, 0x0000));
        EXPECT_EQ(host.bench.read(), std::nullopt) << "no answer for " << first;
        EXPECT_EQ(host.bench.chip.flash(0xF000), 0x42) << "erased for " << first;
    }
    ASSERT_TRUE(host.request(kRun, kEraseKey, kEraseKey));
    EXPECT_EQ(host.bench.read(), kAck);
    EXPECT_EQ(host.bench.chip.flash(0xF000), 0xFF);
}

// Where the stack stands while the routine waits for its next request: read once the answer
// has gone and the routine is back in GETBYTE (right after the start, once RUN's cancel window
// has passed too).
std::uint16_t StackWhileWaiting(ResidentHost& host) {
    host.bench.runFor(5ms);
    return host.bench.chip.cpu().regs().sp;
}

TEST(ResidentRoutine, IgnoresARunBeforeAnyOverlay) {
    // The start-up code still sits where overlays go; a run of it answers nothing and the
    // routine goes on waiting for requests with its stack where it was. A first load whose
    // command byte the line lost reads as such a run: each must not cost two bytes of stack.
    ResidentHost host;
    ASSERT_TRUE(host.started);
    const std::uint16_t waiting = StackWhileWaiting(host);
    for (int run = 0; run < 4; ++run) {
        ASSERT_TRUE(host.request(kRun, 0x8C00, 0x0000));
        EXPECT_EQ(host.bench.read(20ms), std::nullopt);
        EXPECT_EQ(StackWhileWaiting(host), waiting) << "after run " << run;
    }
    ASSERT_TRUE(host.load(tarvo::ResidentBlankOverlay, kOverlay));
    EXPECT_EQ(host.blankCheck(0xEC00, 0xEC1F), 0xEC20);
}

// A request whose count its RAM cannot hold, as a count byte the line changed makes it: a
// block longer than the row of data, or a load of 0 bytes (DBNZ from 0 takes 256) or past the
// overlay space. The host goes on with the bytes it meant to send (a row, an overlay), then
// loads the blank check overlay.
struct CountTooLarge {
    const char* name;
    bool programOverlay;  // loaded before the request
    std::uint8_t command;
    std::uint16_t first;
    int following;
};

TEST(ResidentRoutine, RefusesACountItsRamCannotHoldAndAnswersNothingAfterIt) {
    constexpr int kOverlaySpace = 0xC2 - kOverlay;
    constexpr int kProgramSpace = 0xC2 - kProgramOverlay;
    const CountTooLarge cases[] = {
        {"a block of 33 bytes", true, 33, 0xEC00, 32},
        {"a block of 127 bytes", true, 0x7F, 0xEC00, 32},
        {"a load of 0 bytes", false, kLoad, kOverlay, kOverlaySpace},
        {"a load one byte past the overlay space", false, kLoad + kOverlaySpace + 1, kOverlay,
         kOverlaySpace},
        {"a load past the program overlay's space", false, kLoad + kProgramSpace + 1,
         kProgramOverlay, kProgramSpace},
        {"a load of 127 bytes", false, 0xFF, kProgramOverlay, kProgramSpace},
    };
    for (const CountTooLarge& c : cases) {
        SCOPED_TRACE(c.name);
        ResidentHost host;
        ASSERT_TRUE(host.started);
        if (c.programOverlay) {
            ASSERT_TRUE(host.load(tarvo::ResidentProgramOverlay, kProgramOverlay));
        }
        ASSERT_TRUE(host.request(c.command, c.first, static_cast<std::uint16_t>(c.first + 31)));
        for (int i = 0; i < c.following; ++i) {
            ASSERT_TRUE(host.bench.sendToRoutine(0x00));
        }
        EXPECT_EQ(host.bench.read(20ms), std::nullopt);
        // Out of step with the host from here on: a request that follows is not served either.
        EXPECT_FALSE(host.load(tarvo::ResidentBlankOverlay, kOverlay));
        // The resident part, and the program overlay that was loaded, as they were; nothing
        // programmed.
        const std::uint16_t intactFrom = c.programOverlay ? kProgramOverlay : 0x00C2;
        for (std::uint16_t a = intactFrom; a < 0x0081 + tarvo::ResidentRoutineImage.size(); ++a) {
            const std::uint8_t built = a >= 0x00C2 ? tarvo::ResidentRoutineImage[a - 0x0081]
                                                   : tarvo::ResidentProgramOverlay[a - 0x00AC];
            ASSERT_EQ(host.bench.chip.ram(a), built) << "at $" << std::hex << a;
        }
        EXPECT_EQ(FlashBytes(host.bench, 0xEC00, 0xEC7F), std::vector<std::uint8_t>(0x80, 0xFF));
    }
}

TEST(ResidentRoutine, ServesAnyNumberOfRequestsWithTheStackWhereItWas) {
    // An overlay that leaves anything on the stack at each request walks the stack down into
    // the routine within a few requests; 20 rounds of an erase and ten blocks each show it.
    ResidentHost host;
    ASSERT_TRUE(host.started);
    ASSERT_TRUE(host.load(tarvo::ResidentReadOverlay, kOverlay));
    const std::uint16_t waiting = StackWhileWaiting(host);
    constexpr int kRounds = 20;
    constexpr int kBlocksPerRound = 10;
    std::vector<std::uint8_t> row(32);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(host.load(tarvo::ResidentEraseOverlay, kOverlay));
        ASSERT_EQ(StackWhileWaiting(host), waiting);
        ASSERT_TRUE(host.request(kRun, kEraseKey, kEraseKey));
        ASSERT_EQ(host.bench.read(), kAck);
        ASSERT_EQ(StackWhileWaiting(host), waiting);
        ASSERT_TRUE(host.load(tarvo::ResidentProgramOverlay, kProgramOverlay));
        for (int block = 0; block < kBlocksPerRound; ++block) {
            for (unsigned i = 0; i < row.size(); ++i) {
                row[i] = static_cast<std::uint8_t>(round * 31 + block * 7 + i);
            }
            const auto first = static_cast<std::uint16_t>(0xEC00 + block * 32);
            ASSERT_TRUE(host.program(first, row)) << "block " << block;
            ASSERT_EQ(StackWhileWaiting(host), waiting) << "block " << block;
            ASSERT_EQ(FlashBytes(host.bench, first, static_cast<std::uint16_t>(first + 31)), row);
        }
    }
    // Still serving: the last round's blocks read back through the read overlay.
    ASSERT_TRUE(host.load(tarvo::ResidentReadOverlay, kOverlay));
    EXPECT_EQ(host.read(0xEC00 + 32 * (kBlocksPerRound - 1), 0xEC00 + 32 * kBlocksPerRound - 1),
              row);
    EXPECT_EQ(StackWhileWaiting(host), waiting);
}

// The conversation the gap is measured over: every overlay loaded and run, blocks programmed.
bool WholeJob(ResidentHost& host) {
    std::vector<std::uint8_t> row(32, 0x5A);
    return host.started && host.load(tarvo::ResidentEraseOverlay, kOverlay) &&
           host.request(kRun, kEraseKey, kEraseKey) && host.bench.read() == kAck &&
           host.load(tarvo::ResidentBlankOverlay, kOverlay) &&
           host.blankCheck(0xEC00, 0xEC3F) == 0xEC40 &&
           host.load(tarvo::ResidentProgramOverlay, kProgramOverlay) && host.program(0xEC00, row) &&
           host.program(0xEC20, row) && host.load(tarvo::ResidentCrcOverlay, kOverlay) &&
           host.crc(0xEC00, 0xEC3F) == Crc32(std::vector<std::uint8_t>(64, 0x5A)) &&
           host.load(tarvo::ResidentReadOverlay, kOverlay) && host.read(0xEC00, 0xEC1F) == row &&
           host.bench.chip.missedBytes() == 0;
}

TEST(ResidentRoutine, TheHostsIdleTimeCoversItsWayBackToGetbyte) {
    const sim::Time hostGap = tarvo::kIdleBeforeResidentByte;
    {
        ResidentHost host(hostGap);
        ASSERT_TRUE(WholeJob(host));
    }
    sim::Time fails{0};
    sim::Time works = hostGap;
    while (works - fails > sim::Time{10}) {
        const sim::Time middle = fails + (works - fails) / 2;
        ResidentHost host(middle);
        (WholeJob(host) ? works : fails) = middle;
    }
    std::printf(
        "[ routine gap ] resident: needs %.1f us (%llu bus cycles); the host keeps %.1f us\n",
        works.count() / 1000.0, static_cast<unsigned long long>(sim::TimeToCycles(works)),
        hostGap.count() / 1000.0);
    EXPECT_LE(works * 5 / 4, hostGap);
}

}  // namespace
