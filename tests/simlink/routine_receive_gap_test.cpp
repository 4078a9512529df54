// How soon after a byte the three RAM routines can take the next one. They receive through the
// ROM's GETBYTE, which hears a start bit only once the routine has called it again, so the
// host's idle time before each byte to a routine must cover the routine's own instructions
// between two calls. Measured here on the CPU core, instruction by instruction.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "link/line_timing.h"
#include "tests/sim/chip_bench.h"
#include "tests/sim/routine_images.h"

namespace {

using namespace std::chrono_literals;
using simtest::ChipBench;

// One routine's conversation, each byte sent `gap` after the host's last received byte.
using Conversation = std::function<bool(ChipBench&)>;

bool toRoutine(ChipBench& bench, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t value : bytes) {
        if (!bench.sendToRoutine(value)) {
            return false;
        }
    }
    return true;
}

bool eraseTwice(ChipBench& bench) {
    return toRoutine(bench, {0x02}) && bench.read() == 0x06 && toRoutine(bench, {0x02}) &&
           bench.read() == 0x06;
}

bool readTwoRanges(ChipBench& bench) {
    for (std::uint16_t first : {0xEC00, 0xEC20}) {
        const auto last = static_cast<std::uint16_t>(first + 0x1F);
        if (!toRoutine(
                bench,
                {0x00, static_cast<std::uint8_t>(first >> 8), static_cast<std::uint8_t>(first),
                 static_cast<std::uint8_t>(last >> 8), static_cast<std::uint8_t>(last)})) {
            return false;
        }
        std::uint8_t sum = 0;
        for (unsigned a = first; a <= last; ++a) {
            const auto value = bench.read();
            if (value != 0xFF) {
                return false;
            }
            sum = static_cast<std::uint8_t>(sum + *value);
        }
        if (bench.read() != sum) {
            return false;
        }
    }
    return true;
}

bool programTwoBlocks(ChipBench& bench) {
    for (std::uint16_t first : {0xEC00, 0xEC20}) {
        const auto last = static_cast<std::uint16_t>(first + 0x1F);
        if (!toRoutine(
                bench,
                {0x20, static_cast<std::uint8_t>(first >> 8), static_cast<std::uint8_t>(first),
                 static_cast<std::uint8_t>(last >> 8), static_cast<std::uint8_t>(last)})) {
            return false;
        }
        for (unsigned i = 0; i < 32; ++i) {
            if (!toRoutine(bench, {static_cast<std::uint8_t>(i * 5)})) {
                return false;
            }
        }
        if (bench.read() != 0x06) {
            return false;
        }
    }
    for (unsigned i = 0; i < 32; ++i) {
        if (bench.chip.flash(static_cast<std::uint16_t>(0xEC20 + i)) != i * 5) {
            return false;
        }
    }
    return true;
}

bool runsWithGap(const std::vector<std::uint8_t>& image, const Conversation& conversation,
                 sim::Time gap) {
    ChipBench bench;
    if (!bench.startRoutine(image)) {
        return false;
    }
    bench.idleAfterByte = gap;
    return conversation(bench) && bench.chip.missedBytes() == 0;
}

TEST(RoutineReceiveGap, TheHostsIdleTimeCoversEachRoutinesWayBackToGetbyte) {
    struct Case {
        const char* name;
        const std::vector<std::uint8_t>& image;
        Conversation conversation;
    };
    const Case cases[] = {
        {"erase", simtest::kEraseImage, eraseTwice},
        {"read", simtest::kReadImage, readTwoRanges},
        {"program", simtest::kProgramImage, programTwoBlocks},
    };
    const sim::Time hostGap = tarvo::kIdleBeforeRoutineByte;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(runsWithGap(c.image, c.conversation, hostGap));
        // A host that answers at once loses bytes to every routine.
        EXPECT_FALSE(runsWithGap(c.image, c.conversation, sim::Time::zero()));
        // The least gap that works, to 10 ns.
        sim::Time fails{0};
        sim::Time works = hostGap;
        while (works - fails > sim::Time{10}) {
            const sim::Time middle = fails + (works - fails) / 2;
            (runsWithGap(c.image, c.conversation, middle) ? works : fails) = middle;
        }
        const auto cycles = sim::TimeToCycles(works);
        std::printf("[ routine gap ] %s: needs %.1f us (%llu bus cycles); the host keeps %.1f us\n",
                    c.name, works.count() / 1000.0, static_cast<unsigned long long>(cycles),
                    hostGap.count() / 1000.0);
        // Some margin for what the core does not model: at least a quarter more than needed.
        EXPECT_LE(works * 5 / 4, hostGap);
    }
}

// A request written as one burst: every byte queued at once, framed with `stopBits`, its
// echoes read after the last. The reply must follow.
bool burstReachesRoutine(const std::vector<std::uint8_t>& image,
                         const std::vector<std::uint8_t>& request, std::size_t replyBytes,
                         int stopBits) {
    ChipBench bench;
    if (!bench.startRoutine(image)) {
        return false;
    }
    // Past RUN's cancel window: the routine is in GETBYTE.
    bench.runFor(5ms);
    bench.skipReceived();
    bench.line.setHostStopBits(stopBits);
    for (std::uint8_t value : request) {
        bench.line.hostWrite(value);
    }
    for (std::uint8_t value : request) {
        if (bench.read() != value) {
            return false;
        }
    }
    for (std::size_t i = 0; i < replyBytes; ++i) {
        if (!bench.read()) {
            return false;
        }
    }
    return bench.chip.missedBytes() == 0;
}

TEST(RoutineReceiveGap, BurstsWithTwoStopBitsReachTheRoutinesAndWithOneAreLost) {
    std::vector<std::uint8_t> block{0x20, 0xEC, 0x00, 0xEC, 0x1F};
    for (unsigned i = 0; i < 32; ++i) {
        block.push_back(static_cast<std::uint8_t>(i * 7));
    }
    struct Case {
        const char* name;
        const std::vector<std::uint8_t>& image;
        std::vector<std::uint8_t> request;
        std::size_t replyBytes;
    };
    const Case cases[] = {
        {"read", simtest::kReadImage, {0x00, 0xEC, 0x00, 0xEC, 0x1F}, 33},
        {"program", simtest::kProgramImage, block, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(burstReachesRoutine(c.image, c.request, c.replyBytes, 2));
        EXPECT_FALSE(burstReachesRoutine(c.image, c.request, c.replyBytes, 1));
    }
}

}  // namespace
