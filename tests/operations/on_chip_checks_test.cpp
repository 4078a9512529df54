// Blank check and verify computed by the resident routine (a --session job) end exactly as the
// byte-by-byte walk does: each case runs both on the same chip and file, and the two runs'
// result, texts, captions and error boxes must be equal. One differing byte at every place of
// a block and at each end of both ranges finds out whether the CRC's narrowing names the same
// first address the walk names.

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "operations/run_frame.h"
#include "resident/resident_host.h"
#include "tests/operations/operation_bench.h"
#include "tests/operations/run_shown.h"

namespace tarvo {
namespace {

using namespace testing;

enum class Check { Blank, VerifyBuffer, VerifyFileWhole, VerifyFileRuns };

const char* CheckName(Check check) {
    static const char* const kNames[] = {"Blank", "VerifyBuffer", "VerifyFileWhole",
                                         "VerifyFileRuns"};
    return kNames[static_cast<int>(check)];
}

// Records of `size` bytes every `stride` bytes over first..last, data as the chip holds it.
void AddRecords(std::vector<std::string>& lines, const sim::Chip& chip, unsigned first,
                unsigned last, unsigned size, unsigned stride) {
    for (unsigned a = first; a <= last; a += stride) {
        std::vector<std::uint8_t> data;
        for (unsigned b = a; b < a + size && b <= last; ++b) {
            data.push_back(chip.flash(static_cast<std::uint16_t>(b)));
        }
        lines.push_back(S1Line(static_cast<std::uint16_t>(a), data));
    }
}

struct Scenario {
    sim::DeviceKind device;
    Check check;
    std::optional<std::uint16_t> differs;  // the one byte the chip holds otherwise
};

void PrintTo(const Scenario& s, std::ostream* out) {
    *out << sim::DeviceName(s.device) << " " << CheckName(s.check);
    if (s.differs) {
        *out << " at $" << std::hex << std::uppercase << *s.differs;
    }
}

// One run of the scenario on a chip of its own: the ordinary walk or the resident routine.
struct OneRun {
    OneRun(const Scenario& scenario, bool resident, const TempFolder& folder)
        : bench(scenario.device) {
        if (resident) {
            bench.session.host = MakeResidentHost();
        }
        sim::Chip& chip = bench.target.chip();
        if (scenario.check != Check::Blank) {
            bench.programChipWithPattern();
        }
        const CurrentDevice& device = bench.state.Device;
        ForEachRange(device, [&](std::uint16_t a) { bench.state.Image[a] = chip.flash(a); });
        if (scenario.check == Check::VerifyFileWhole || scenario.check == Check::VerifyFileRuns) {
            bench.openFile(folder.write("check.s19", FileLines(scenario.check)));
        }
        // The difference is made after the file and the buffer took the chip's bytes.
        if (scenario.differs) {
            const std::uint16_t at = *scenario.differs;
            chip.setFlash(at, static_cast<std::uint8_t>(chip.flash(at) ^ 0x10));
        }
    }

    template <typename Visit>
    static void ForEachRange(const CurrentDevice& device, Visit visit) {
        for (unsigned a = device.FlashStart; a <= device.FlashEnd; ++a) {
            visit(static_cast<std::uint16_t>(a));
        }
        for (unsigned a = device.VectorStart; a <= device.VectorEnd; ++a) {
            visit(static_cast<std::uint16_t>(a));
        }
    }

    // Whole: both ranges in 32-byte records, one contiguous run each. Runs: the vectors first,
    // then the flash in 24-byte records 8 bytes apart, the last record running past $FFFF into
    // the registers at $0000.
    std::vector<std::string> FileLines(Check check) {
        const CurrentDevice& device = bench.state.Device;
        const sim::Chip& chip = bench.target.chip();
        std::vector<std::string> lines{"S0030000FC"};
        if (check == Check::VerifyFileWhole) {
            AddRecords(lines, chip, device.FlashStart, device.FlashEnd, 32, 32);
            AddRecords(lines, chip, device.VectorStart, device.VectorEnd, 32, 32);
        } else {
            AddRecords(lines, chip, device.VectorStart, 0xFFF7, 20, 24);
            AddRecords(lines, chip, device.FlashStart, device.FlashEnd, 24, 32);
            std::vector<std::uint8_t> wrap;
            for (unsigned a = 0xFFFC; a <= 0xFFFF; ++a) {
                wrap.push_back(chip.flash(static_cast<std::uint16_t>(a)));
            }
            for (std::uint16_t a = 0; a < 4; ++a) {
                wrap.push_back(bench.target.chip().ram(a));
            }
            lines.push_back(S1Line(0xFFFC, wrap));
        }
        lines.push_back("S9030000FC");
        return lines;
    }

    RunShown run(Check check) {
        const RunResult result = check == Check::Blank ? BlankDeviceClick(bench.session)
                                                       : VerifyDeviceClick(bench.session);
        RunShown shown = Shown(bench.panel, result);
        routineRanOn = KeptBetweenRuns(bench.session.target);
        EndResidentPowerCycle(bench.session);
        EXPECT_TRUE(bench.leftIdleAndUnpowered());
        return shown;
    }

    OperationBench bench;
    // The resident routine still ran after the run (a session's success).
    bool routineRanOn = false;
};

struct RejectedText {
    RunResult result;
    std::string text;
};

// Whether the file of `check` names the address.
bool Covered(Check check, const CurrentDevice& device, std::uint16_t a) {
    if (check != Check::VerifyFileRuns) {
        return true;
    }
    if (a >= device.VectorStart) {
        return a >= 0xFFFC || (a <= 0xFFF7 && (a - device.VectorStart) % 24 < 20);
    }
    return (a - device.FlashStart) % 32 < 24;
}

RejectedText Expected(const Scenario& s, const CurrentDevice& device) {
    const bool blank = s.check == Check::Blank;
    if (!s.differs || !Covered(s.check, device, *s.differs)) {
        return {RunResult::Success, blank ? "Device is....Blank" : "Device Verify Complete..."};
    }
    const std::string address = HexWordToStr4(*s.differs);
    if (blank) {
        return {RunResult::NotBlank, "Device Not Blank Address : $" + address};
    }
    return {RunResult::VerifyMismatch, "Verify Error Address : $" + address};
}

class OnChipChecksTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(OnChipChecksTest, EndsAsTheWalkOverEveryByteEnds) {
    const Scenario& scenario = GetParam();
    TempFolder folder;
    OneRun walk(scenario, false, folder);
    const RunShown walked = walk.run(scenario.check);
    OneRun resident(scenario, true, folder);
    const RunShown onChip = resident.run(scenario.check);

    EXPECT_EQ(onChip, walked);
    // Equal, and about the right thing: the blank check and the verifies over the whole
    // ranges fail at the byte, the record runs wherever a record covers it.
    const RejectedText expected = Expected(scenario, resident.bench.state.Device);
    EXPECT_EQ(walked.result, expected.result);
    EXPECT_EQ(walked.statuses.back(), expected.text);
    // A session's success leaves its routine running; the walk's run powers off.
    EXPECT_EQ(resident.routineRanOn, expected.result == RunResult::Success);
    EXPECT_FALSE(walk.routineRanOn);
}

// CRC-16/CCITT-FALSE, bit by bit: only to show that a pattern below does collide with it.
std::uint16_t Crc16(const std::vector<std::uint8_t>& bytes) {
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t value : bytes) {
        crc = static_cast<std::uint16_t>(crc ^ value << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? crc << 1 ^ 0x1021 : crc << 1);
        }
    }
    return crc;
}

// A difference the chip holds: the bytes XORed in from `at` on.
struct Difference {
    const char* name;
    std::uint16_t at;
    std::vector<std::uint8_t> bytes;
};

TEST(OnChipChecksCollisions, VerifyFindsDifferencesBuiltToCollideWithCrc16) {
    // Each is a multiple of the CRC-16's generator x^16 + x^12 + x^5 + 1, so a range's CRC-16
    // does not change with it, whatever the bytes around it.
    const Difference differences[] = {
        {"the generator itself", 0xEC64, {0x01, 0x10, 0x21}},
        {"the generator times x^3", 0xF123, {0x08, 0x81, 0x08}},
        {"the generator times x + 1", 0xF3FF, {0x03, 0x30, 0x63}},  // across the range's middle
        {"the generator times x^8 + 1", 0xFBFC, {0x01, 0x11, 0x31, 0x21}},
        {"the generator squared", 0xF800, {0x01, 0x01, 0x00, 0x04, 0x01}},
        {"the generator in the vectors", 0xFFF0, {0x01, 0x10, 0x21}},
    };
    for (const Difference& difference : differences) {
        SCOPED_TRACE(difference.name);
        TempFolder folder;
        const Scenario scenario{sim::DeviceKind::JK3, Check::VerifyBuffer, std::nullopt};
        OneRun walk(scenario, false, folder);
        OneRun resident(scenario, true, folder);
        const std::uint16_t first = difference.at >= 0xFFD0 ? 0xFFD0 : 0xEC00;
        const std::uint16_t last = difference.at >= 0xFFD0 ? 0xFFFF : 0xFBFF;
        const auto rangeBytes = [&](const sim::Chip& chip) {
            std::vector<std::uint8_t> bytes;
            for (unsigned a = first; a <= last; ++a) {
                bytes.push_back(chip.flash(static_cast<std::uint16_t>(a)));
            }
            return bytes;
        };
        const std::uint16_t before = Crc16(rangeBytes(resident.bench.target.chip()));
        for (OneRun* run : {&walk, &resident}) {
            sim::Chip& chip = run->bench.target.chip();
            for (std::size_t i = 0; i < difference.bytes.size(); ++i) {
                const auto a = static_cast<std::uint16_t>(difference.at + i);
                chip.setFlash(a, static_cast<std::uint8_t>(chip.flash(a) ^ difference.bytes[i]));
            }
        }
        ASSERT_EQ(Crc16(rangeBytes(resident.bench.target.chip())), before);

        const RunShown walked = walk.run(Check::VerifyBuffer);
        const RunShown onChip = resident.run(Check::VerifyBuffer);
        EXPECT_EQ(walked.result, RunResult::VerifyMismatch);
        EXPECT_EQ(walked.statuses.back(),
                  "Verify Error Address : $" + HexWordToStr4(difference.at));
        EXPECT_EQ(onChip, walked);
    }
}

std::vector<Scenario> Scenarios() {
    std::vector<Scenario> scenarios;
    for (sim::DeviceKind device : {sim::DeviceKind::JK3, sim::DeviceKind::JK1}) {
        const std::uint16_t flashStart = device == sim::DeviceKind::JK1 ? 0xF600 : 0xEC00;
        std::vector<std::optional<std::uint16_t>> places{std::nullopt, flashStart, 0xFBFF, 0xFFD0,
                                                         0xFFFF};
        // One block in the middle of the flash, not where a half of the narrowing starts.
        for (unsigned i = 0; i < 32; ++i) {
            places.push_back(static_cast<std::uint16_t>(0xF8A0 + i));
        }
        for (Check check :
             {Check::Blank, Check::VerifyBuffer, Check::VerifyFileWhole, Check::VerifyFileRuns}) {
            for (const auto& place : places) {
                scenarios.push_back({device, check, place});
            }
        }
    }
    return scenarios;
}

INSTANTIATE_TEST_SUITE_P(DifferingBytes, OnChipChecksTest, ::testing::ValuesIn(Scenarios()),
                         [](const auto& info) {
                             const Scenario& s = info.param;
                             std::ostringstream name;
                             name << sim::DeviceName(s.device) << CheckName(s.check);
                             if (s.differs) {
                                 name << "At" << std::hex << std::uppercase << *s.differs;
                             } else {
                                 name << "Equal";
                             }
                             return name.str();
                         });

}  // namespace
}  // namespace tarvo
