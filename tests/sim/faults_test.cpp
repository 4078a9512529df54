// Each scripted fault shows on the wire or in the flash as it should.
#include <gtest/gtest.h>

#include "tests/sim/chip_bench.h"
#include "tests/sim/routine_images.h"

namespace simtest {
namespace {

std::vector<std::uint8_t> received(const ChipBench& bench) {
    std::vector<std::uint8_t> bytes;
    for (const Arrival& arrival : bench.arrivals) {
        bytes.push_back(arrival.byte);
    }
    return bytes;
}

// Sends the security code byte by byte without judging the echoes and returns all that came.
std::vector<std::uint8_t> securityExchange(ChipBench& bench) {
    bench.powerUp();
    for (int i = 0; i < 8; ++i) {
        bench.send(static_cast<std::uint8_t>(0xF0 + i));
        bench.runFor(5ms);
    }
    return received(bench);
}

TEST(Faults, LineFaultsStrikeTheBytesAtTheirPositions) {
    using sim::Direction;
    struct Case {
        const char* name;
        std::function<void(sim::Faults&)> script;
        std::vector<std::uint8_t> seen;  // the first bytes the host receives
    };
    const Case cases[] = {
        {"silent from the chip's byte 2",
         [](sim::Faults& f) { f.silenceChipFromByte(2); },
         {0xF0, 0xF0, 0xF1, 0xF1, 0xF2, 0xF3, 0xF4}},
        {"silent 4 ms after power-on",
         [](sim::Faults& f) { f.silenceChipAfter(std::chrono::milliseconds(4)); },
         {0xF0, 0xF0, 0xF1, 0xF2, 0xF3}},
        {"host byte 1 corrupted",
         [](sim::Faults& f) { f.corruptByte(Direction::HostToChip, 1, 0x0F); },
         {0xF0, 0xF0, 0xFE, 0xFE, 0xF2, 0xF2}},
        {"chip byte 1 corrupted",
         [](sim::Faults& f) { f.corruptByte(Direction::ChipToHost, 1); },
         {0xF0, 0xF0, 0xF1, 0x0E, 0xF2, 0xF2}},
        {"host byte 1 dropped",
         [](sim::Faults& f) { f.dropByte(Direction::HostToChip, 1); },
         {0xF0, 0xF0, 0xF1, 0xF2, 0xF2, 0xF3, 0xF3}},
        {"chip byte 0 dropped",
         [](sim::Faults& f) { f.dropByte(Direction::ChipToHost, 0); },
         {0xF0, 0xF1, 0xF1, 0xF2, 0xF2}},
    };
    for (const Case& c : cases) {
        ChipBench bench;
        c.script(bench.faults);
        const auto bytes = securityExchange(bench);
        ASSERT_GE(bytes.size(), c.seen.size()) << c.name;
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + c.seen.size()), c.seen)
            << c.name;
    }
}

TEST(Faults, PositionsCountFromTheLatestPowerOn) {
    ChipBench bench;
    bench.faults.dropByte(sim::Direction::ChipToHost, 0);
    bench.powerUp();
    ASSERT_FALSE(bench.sendEchoed(0xFF));
    bench.powerDown();
    bench.arrivals.clear();
    bench.powerUp();
    bench.send(0xFF);
    bench.runFor(5ms);
    EXPECT_EQ(bench.arrivals.size(), 1u);  // the monitor's echo is dropped again
}

TEST(Faults, AWrongChecksumEndsOnlyTheRangesOverItsAddress) {
    ChipBench bench;
    bench.faults.wrongChecksumAt(0xEC10);
    ASSERT_TRUE(bench.startRoutine(kReadImage));
    auto sumOf = [&](std::uint16_t first, std::uint16_t last) {
        for (std::uint8_t value : {0x00, first >> 8, first & 0xFF, last >> 8, last & 0xFF}) {
            EXPECT_TRUE(bench.sendToRoutine(value));
        }
        for (unsigned a = first; a <= last; ++a) {
            EXPECT_EQ(bench.read(), 0xFF);
        }
        return bench.read();
    };
    EXPECT_EQ(sumOf(0xEC00, 0xEC0F), static_cast<std::uint8_t>(16 * 0xFF));
    EXPECT_EQ(sumOf(0xEC10, 0xEC1F), static_cast<std::uint8_t>(16 * 0xFF + 1));
}

TEST(Faults, AByteThatWillNotProgramKeepsItsContentAndTheBlockIsStillAcknowledged) {
    ChipBench bench;
    bench.faults.refuseProgramAt(0xEC03);
    ASSERT_TRUE(bench.startRoutine(kProgramImage));
    for (std::uint8_t value : {0x04, 0xEC, 0x00, 0xEC, 0x03, 0x10, 0x20, 0x30, 0x40}) {
        ASSERT_TRUE(bench.sendToRoutine(value));
    }
    EXPECT_EQ(bench.read(), 0x06);
    EXPECT_EQ(bench.chip.flash(0xEC02), 0x30);
    EXPECT_EQ(bench.chip.flash(0xEC03), 0xFF);
}

TEST(Faults, ASlowEraseAnswersAfterItsTime) {
    ChipBench bench;
    bench.faults.slowErase(std::chrono::milliseconds(1600));
    ASSERT_TRUE(bench.startRoutine(kEraseImage));
    ASSERT_TRUE(bench.sendToRoutine(0x02));
    EXPECT_FALSE(bench.read(1500ms).has_value());
    EXPECT_EQ(bench.read(200ms), 0x06);
}

TEST(Faults, TextFormsScriptTheSameFaults) {
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {"security", true},          {"silent-after-byte=12", true},
        {"silent-after=250", true},  {"corrupt=host:3", true},
        {"corrupt=chip:7:0F", true}, {"drop=chip:0", true},
        {"checksum=$EC10", true},    {"no-program=0xFFF0", true},
        {"slow-erase=1600", true},   {"corrupt=both:3", false},
        {"checksum=10000", false},   {"slow-erase=", false},
        {"drop=host:3:01", false},   {"security=1", false},
        {"sparkles", false},         {"no-wire", true},
        {"no-power", true},          {"baud=4800", true},
        {"break=split", true},       {"break=stray:80", true},
        {"latency=16", true},        {"no-wire=1", false},
        {"baud=200", false},         {"baud=200000", false},
        {"break=stray:100", false},  {"break=twice", false},
        {"latency=10001", false},    {"clock=6", true},
        {"clock=-6", true},          {"clock=+2", true},
        {"clock=21", false},         {"clock=-", false},
        {"clock=+-2", false},        {"misread=host:40:80", true},
        {"misread=chip:40", false},
    };
    for (const Case& c : cases) {
        sim::Faults faults;
        std::string error;
        EXPECT_EQ(faults.addFromText(c.text, error), c.accepted) << c.text;
        EXPECT_EQ(error.empty(), c.accepted) << c.text;
    }
    sim::Faults faults;
    std::string error;
    ASSERT_TRUE(faults.addFromText("corrupt=chip:7:0F", error));
    ASSERT_TRUE(faults.addFromText("no-program=FFF0", error));
    ASSERT_TRUE(faults.addFromText("slow-erase=1600", error));
    ASSERT_TRUE(faults.addFromText("clock=-6", error));
    ASSERT_TRUE(faults.addFromText("misread=host:40:80", error));
    EXPECT_EQ(faults.corruption(sim::Direction::ChipToHost, 7), 0x0F);
    EXPECT_EQ(faults.pinMisread(40), 0x80);
    EXPECT_EQ(faults.pinMisread(41), 0x00);
    EXPECT_EQ(faults.chipClockPermille(), -60) << "slow";
    EXPECT_TRUE(faults.programRefused(0xFFF0));
    EXPECT_EQ(faults.eraseDuration(), std::chrono::milliseconds(1600));
}

TEST(Faults, TimesAndAddressesBeyondTheirRangeAreRefusedAsOutOfRange) {
    for (const char* text : {"slow-erase=9223372036854", "silent-after=18446744073709551615",
                             "silent-after=99999999999999999999999", "slow-erase=86400001",
                             "checksum=10000", "no-program=$123456"}) {
        sim::Faults faults;
        std::string error;
        EXPECT_FALSE(faults.addFromText(text, error)) << text;
        EXPECT_NE(error.find(std::string("fault \"") + text + "\": out of range"),
                  std::string::npos)
            << error;
        EXPECT_FALSE(faults.eraseDuration().has_value()) << text;
    }
    sim::Faults faults;
    std::string error;
    ASSERT_TRUE(faults.addFromText("slow-erase=86400000", error)) << error;
    EXPECT_EQ(faults.eraseDuration(), std::chrono::hours(24));
}

}  // namespace
}  // namespace simtest
