// A Read hands the next Verify or Read the code it read. The buffer chosen as the code's source
// is cleared when the Read starts, so the code the Read passed security with is no longer in
// it; only the code taken from what the Read stored opens a chip secured with a non-blank code
// for the next run, in runs of their own and in one session alike.

#include <gtest/gtest.h>

#include "image/clear_buffer.h"
#include "operations/run_frame.h"
#include "operations/security_select.h"
#include "resident/resident_host.h"
#include "tests/operations/operation_bench.h"

namespace tarvo {
namespace {

using namespace testing;

constexpr SecurityBytes kChipCode{0x3C, 0x5A, 0x69, 0x96, 0xA5, 0xC3, 0x0F, 0xF0};

enum class Next { VerifyBuffer, Read };

struct Case {
    const char* name;
    bool session;
    Next next;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class CodeAfterReadTest : public ::testing::TestWithParam<Case> {};

TEST_P(CodeAfterReadTest, TheRunAfterAReadSendsTheCodeItRead) {
    const Case& c = GetParam();
    OperationBench bench;
    if (c.session) {
        bench.session.host = MakeResidentHost();
    }
    bench.programChipWithPattern();
    bench.target.chip().setSecurityBytes(kChipCode);
    // The buffer holds the chip's code, and the code comes from the buffer.
    for (std::size_t i = 0; i < kChipCode.size(); ++i) {
        bench.state.Image[static_cast<std::uint16_t>(kSecurityBytesAddress + i)] = kChipCode[i];
    }
    SelectSecurityClick(bench.session, SecurityOption::LoadFromBuffer);
    bench.panel.forget();

    ASSERT_EQ(ReadDeviceClick(bench.session), RunResult::Success) << bench.panel.lastStatus();
    bench.panel.forget();

    const RunResult result =
        c.next == Next::Read ? ReadDeviceClick(bench.session) : VerifyDeviceClick(bench.session);
    EXPECT_EQ(result, RunResult::Success);
    EXPECT_EQ(bench.panel.lastStatus(),
              c.next == Next::Read ? "Device Read Complete...." : "Device Verify Complete...");
    EXPECT_TRUE(bench.panel.errorTexts().empty());
    EndResidentPowerCycle(bench.session);
    EXPECT_TRUE(bench.leftIdleAndUnpowered());
}

INSTANTIATE_TEST_SUITE_P(Runs, CodeAfterReadTest,
                         ::testing::Values(Case{"VerifyOfItsOwn", false, Next::VerifyBuffer},
                                           Case{"ReadOfItsOwn", false, Next::Read},
                                           Case{"VerifyInSession", true, Next::VerifyBuffer},
                                           Case{"ReadInSession", true, Next::Read}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvo
