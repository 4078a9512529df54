// A program request sent as one burst whose echo comes back changed: the chip got the changed
// byte too, and would program the block with it, or at an address the host never named, once
// the rest of the burst reached it. The run ends with the report while the operator still
// reads it (two seconds of the line's time pass inside the report), so only a host that drops
// the rest of the burst and cuts the power at the bad echo leaves the chip without the block.

#include <gtest/gtest.h>

#include <algorithm>

#include "image/hex_text.h"
#include "tests/reliability/sweep_checks.h"

namespace tarvo::reliability {
namespace {

using namespace std::chrono_literals;
using K = sim::DeviceKind;

// Where, among the host's bytes, the request of the clean run's second block begins, and its
// bytes: the header (count, first, last), then the data. The blocks are read from a run of
// the per-run routine, whose requests a session sends alike.
struct BlockRequest {
    std::size_t position = 0;
    sim::ProgramBlock block;
    std::vector<std::uint8_t> bytes;
};

BlockRequest SecondBlockRequest(const SweepConfig& config, const testing::TempFolder& folder) {
    BlockRequest request;
    SweepConfig ofItsOwn = config;
    ofItsOwn.session = false;
    SweepBench blocks(ofItsOwn, folder);
    EXPECT_EQ(blocks.run(), RunResult::Success);
    const std::vector<sim::ProgramBlock> sentBlocks =
        sim::ProgramBlocks(blocks.bench.target.trace());
    if (sentBlocks.size() < 2) {
        ADD_FAILURE() << "the clean run programmed " << sentBlocks.size() << " blocks";
        return request;
    }
    request.block = sentBlocks[1];
    const sim::ProgramBlock& block = request.block;
    request.bytes = {
        static_cast<std::uint8_t>(block.data.size()), static_cast<std::uint8_t>(block.first >> 8),
        static_cast<std::uint8_t>(block.first), static_cast<std::uint8_t>(block.last >> 8),
        static_cast<std::uint8_t>(block.last)};
    request.bytes.insert(request.bytes.end(), block.data.begin(), block.data.end());

    SweepBench clean(config, folder);
    EXPECT_EQ(clean.run(), RunResult::Success);
    const std::vector<std::uint8_t> sent =
        sim::BytesSent(clean.bench.target.trace(), sim::Direction::HostToChip);
    const auto found =
        std::search(sent.begin(), sent.end(), request.bytes.begin(), request.bytes.end());
    if (found == sent.end()) {
        ADD_FAILURE() << "the block's request is not among the host's bytes";
    }
    request.position = static_cast<std::size_t>(found - sent.begin());
    return request;
}

struct Case {
    SweepConfig config;
    std::size_t byte;  // of the request, from its count byte: 2 is the first address's low
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << ConfigName(c.config) << " request byte " << c.byte;
}

class BadEchoInBurstTest : public ::testing::TestWithParam<Case> {};

TEST_P(BadEchoInBurstTest, TheChipNeverCompletesTheRequest) {
    const Case& c = GetParam();
    testing::TempFolder folder;
    const BlockRequest request = SecondBlockRequest(c.config, folder);
    ASSERT_FALSE(HasFailure());

    SweepBench sweep(c.config, folder);
    sweep.bench.target.faults().corruptByte(sim::Direction::HostToChip, request.position + c.byte);
    bool poweredAtReport = false;
    sweep.bench.panel.onStatus = [&sweep, &poweredAtReport](const std::string& text) {
        if (text == "Communication Error!") {
            poweredAtReport = sweep.bench.target.chip().isPowered();
            // The error box's own event loop while the operator reads it.
            EventPump& pump = sweep.bench.target.pump();
            bool read = false;
            pump.startTimer(2000, [&read] { read = true; });
            while (!read) {
                pump.pumpOnce();
            }
        }
    };
    const RunResult result = sweep.run();

    Outcome expected;
    expected.kind = Outcome::CommunicationError;
    expected.routineStarted = true;
    ExpectRunEndedAs(sweep, result, expected);
    EXPECT_FALSE(poweredAtReport) << "the target was still powered when the report came";
    // Not a byte of the block, wherever the chip would have put it.
    const sim::Chip& chip = sweep.bench.target.chip();
    std::vector<std::uint8_t> blockOnChip;
    for (unsigned a = request.block.first; a <= request.block.last; ++a) {
        blockOnChip.push_back(chip.flash(static_cast<std::uint16_t>(a)));
    }
    EXPECT_EQ(blockOnChip, std::vector<std::uint8_t>(blockOnChip.size(), 0xFF))
        << "the chip holds the block at $" << HexWordToStr4(request.block.first);
    // And the line never carried the rest of the request.
    EXPECT_LT(sim::BytesSent(sweep.bench.target.trace(), sim::Direction::HostToChip).size(),
              request.position + request.bytes.size());
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const SweepConfig& config : {SweepConfig{Operation::ProgramBuffer, K::JK3, true, false},
                                      SweepConfig{Operation::ProgramFile, K::JK1, true, false},
                                      SweepConfig{Operation::ProgramBuffer, K::JK3, true, true},
                                      SweepConfig{Operation::ProgramFile, K::JK1, true, true}}) {
        // The address the block goes to, its first data byte, and one in the middle.
        for (std::size_t byte : {2u, 5u, 12u}) {
            cases.push_back({config, byte});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ProgramBursts, BadEchoInBurstTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) {
                             return ConfigName(info.param.config) + "Byte" +
                                    std::to_string(info.param.byte);
                         });

}  // namespace
}  // namespace tarvo::reliability
