// The connection check on the core's seams against the simulated chip: it keeps the monitor's
// timing as the operations do, ends as a run does (target unpowered, window unlocked), and a
// Stop Run inside it is a stop like any other.
#include <gtest/gtest.h>

#include "diagnose/connection_check.h"
#include "tests/diagnose/simulated_port_facts.h"
#include "tests/link/sim_bench.h"

namespace tarvo {
namespace {

using testing::SimBench;

TEST(ConnectionCheck, KeepsTheMonitorsTimingAndLeavesTheTargetUnpowered) {
    SimBench bench;
    const std::optional<Diagnosis> diagnosis =
        CheckConnection(bench.session, testing::kSimulatedPortFacts);
    ASSERT_TRUE(diagnosis.has_value());
    EXPECT_EQ(diagnosis->code(), DiagnosisCode::Passed);
    EXPECT_EQ(diagnosis->steps.size(), 8u);
    // Every byte the host sent found the monitor listening: no byte inside an idle bit time or
    // a cancel window.
    EXPECT_EQ(bench.target.chip().missedBytes(), 0u);
    for (const sim::TraceEntry& entry : bench.target.trace().entries()) {
        EXPECT_FALSE(entry.missed) << "a host byte at " << entry.time.count() << " ns";
    }
    EXPECT_TRUE(bench.leftIdleAndUnpowered());
    EXPECT_EQ(bench.panel.locks, 1);
    EXPECT_EQ(bench.panel.unlocks, 1);
}

TEST(ConnectionCheck, AFailedStepStillEndsWithTheRunEnd) {
    SimBench bench;
    bench.target.faults().neverPowerChip();
    const std::optional<Diagnosis> diagnosis =
        CheckConnection(bench.session, testing::kSimulatedPortFacts);
    ASSERT_TRUE(diagnosis.has_value());
    EXPECT_EQ(diagnosis->code(), DiagnosisCode::ChipSilent);
    EXPECT_TRUE(bench.leftIdleAndUnpowered());
}

TEST(ConnectionCheck, StopRunAnsweredYesStopsItThere) {
    SimBench bench;
    bench.panel.answerNext({true});
    // Inside the security bytes: 3.5 s of power cycle, then about 2.4 ms a byte.
    bench.clickPowerOffAt(std::chrono::milliseconds(3755));
    const std::optional<Diagnosis> diagnosis =
        CheckConnection(bench.session, testing::kSimulatedPortFacts);
    ASSERT_TRUE(diagnosis.has_value());
    EXPECT_EQ(diagnosis->code(), DiagnosisCode::Stopped);
    EXPECT_EQ(diagnosis->steps.back().text, "stopped by the operator");
    EXPECT_TRUE(bench.leftIdleAndUnpowered());
}

TEST(ConnectionCheck, IsIgnoredWhileARunIsGoingOn) {
    SimBench bench;
    bench.state.Busy = true;
    EXPECT_FALSE(CheckConnection(bench.session, testing::kSimulatedPortFacts).has_value());
}

}  // namespace
}  // namespace tarvo
