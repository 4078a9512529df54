// How long each operation keeps a JK3's line busy, power cycle excluded, next to the least time
// its bytes need at 9600 baud. The host sends each byte as soon as the last one it waited for
// has arrived, so only the chip's own turnaround and work lie between the frames.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/operations/operation_bench.h"

namespace tarvo {
namespace {

using namespace testing;

struct LineTime {
    sim::Time used;   // first security byte to the last byte's arrival
    sim::Time bound;  // every frame back to back
    std::size_t frames;
};

LineTime MeasureLine(const sim::Trace& trace) {
    const auto& entries = trace.entries();
    LineTime time{};
    if (entries.empty()) {
        return time;
    }
    time.frames = entries.size();
    time.used = sim::ArrivalTime(entries.back()) - entries.front().time;
    time.bound = static_cast<std::int64_t>(entries.size()) * sim::kByteTime;
    return time;
}

// The JK3's whole flash as a file of 16-byte records, as most tools write them.
std::string WholeFlashFile(const TempFolder& folder) {
    std::vector<std::string> lines;
    for (unsigned a = 0xEC00; a <= 0xFBFF; a += 16) {
        lines.push_back(
            S1Line(static_cast<std::uint16_t>(a), Pattern(static_cast<std::uint16_t>(a), 16)));
    }
    lines.push_back("S9030000FC");
    return folder.write("flash.s19", lines);
}

TEST(LineTimeTest, EachJk3OperationStaysCloseToTheLineRate) {
    struct Case {
        const char* name;
        RunResult (*click)(Session&);
        void (*arrange)(OperationBench&);
    };
    static TempFolder folder;
    static const std::string file = WholeFlashFile(folder);
    const Case cases[] = {
        {"Erase", EraseDeviceClick, [](OperationBench&) {}},
        {"Blank", BlankDeviceClick, [](OperationBench&) {}},
        {"Program", ProgramDeviceClick,
         [](OperationBench& b) {
             for (unsigned a = 0xEC00; a <= 0xFBFF; ++a) {
                 b.state.Image[static_cast<std::uint16_t>(a)] = Pattern(a, 1)[0];
             }
         }},
        {"ProgFile", ProgramDeviceClick, [](OperationBench& b) { b.openFile(file); }},
        {"Verify", VerifyDeviceClick, [](OperationBench&) {}},
        {"VerFile", VerifyDeviceClick,
         [](OperationBench& b) {
             b.programChipWithPattern();
             b.openFile(file);
         }},
        {"Read", ReadDeviceClick, [](OperationBench&) {}},
    };
    std::printf("%-8s %8s %12s %12s %7s\n", "JK3", "frames", "line ms", "bound ms", "ratio");
    for (const Case& c : cases) {
        OperationBench bench(sim::DeviceKind::JK3);
        c.arrange(bench);
        ASSERT_EQ(c.click(bench.session), RunResult::Success) << c.name;
        const LineTime time = MeasureLine(bench.target.trace());
        const double used = std::chrono::duration<double, std::milli>(time.used).count();
        const double bound = std::chrono::duration<double, std::milli>(time.bound).count();
        std::printf("%-8s %8zu %12.1f %12.1f %7.3f\n", c.name, time.frames, used, bound,
                    used / bound);
        EXPECT_GE(time.used, time.bound) << c.name;
        // No wait of the host's own between bytes: a time-out or a pause would show here.
        EXPECT_LT(used, bound * 1.5) << c.name;
        RecordProperty(std::string(c.name) + "_line_ms", static_cast<int>(used));
        RecordProperty(std::string(c.name) + "_bound_ms", static_cast<int>(bound));
    }
}

}  // namespace
}  // namespace tarvo
