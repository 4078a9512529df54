// Each operation's whole conversation with each of the three chips, from the button to the run
// end: the requests on the line, what ends up in the chip or the buffer, the texts and captions.
// Each runs twice: a byte per echo, and with the routine's requests sent as bursts.

#include <gtest/gtest.h>

#include <algorithm>

#include "image/hex_text.h"
#include "operations/security_select.h"
#include "tests/operations/operation_bench.h"

namespace tarvo {
namespace {

using namespace testing;

// One chip and one way of sending. The device builds the bench, and SetUp copies routineBursts
// into its session.
struct ConversationCase {
    sim::DeviceKind device;
    bool routineBursts;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ConversationCase; without it a failing case is printed as raw bytes.
void PrintTo(const ConversationCase& c, std::ostream* out) {
    *out << sim::DeviceName(c.device) << (c.routineBursts ? " in bursts" : "");
}

class ConversationTest : public ::testing::TestWithParam<ConversationCase> {
protected:
    // The bench is already built from the parameter's device by now, so the flag is in place
    // before a test clicks its first button.
    void SetUp() override { bench.session.routineBursts = GetParam().routineBursts; }

    // Declared before device, which refers into it: members are built in the order of their
    // declaration.
    OperationBench bench{GetParam().device};
    const CurrentDevice& device = bench.state.Device;

    // Only the start of the flash varies here; the other three addresses are fixed. With
    // FlashStart $EC00 the text is "$EC00..$FBFF,$FFD0..$FFFF".
    std::string rangesText() const {
        return "$" + HexWordToStr4(device.FlashStart) + "..$FBFF,$FFD0..$FFFF";
    }
    // $FC00 is one past the first range, and 48 is the size of $FFD0..$FFFF. A flash from $EC00
    // gives 4096 + 48 = 4144 bytes, one from $F600 gives 1536 + 48 = 1584.
    int bytesWalked() const { return (0xFC00 - device.FlashStart) + 48; }

    // All plain EXPECT checks, so a wrong result does not hide a wrong text or caption, and the
    // calling test goes on to its own checks.
    void expectSuccess(RunResult result, Button button, const std::string& lastStatus) {
        EXPECT_EQ(result, RunResult::Success);
        EXPECT_EQ(bench.panel.lastStatus(), lastStatus);
        EXPECT_EQ(bench.panel.caption(button), CaptionColour::Lime);
        EXPECT_TRUE(bench.panel.errorBoxes.empty());
        bench.expectOneRunEnd();
    }

    // Call it only after a run that has set the gauge: back() needs a list that is not empty.
    int lastGaugeMaximum() const { return bench.panel.gauges.back().maximum; }

    // The gauge stands at its maximum, one step per load command, once the image is in.
    void expectGaugeFullWhenLoaded(const std::string& name, int commands) {
        const RecordingPanel::Timed* loaded =
            bench.panel.statusShown(name + " Command Loading....Complete");
        // Ends this helper before the null pointer is read; the calling test itself goes on.
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->gauge.maximum, commands);
        EXPECT_EQ(loaded->gauge.position, commands);
    }
};

TEST_P(ConversationTest, EraseClearsASecuredChipWithTheBlankCode) {
    bench.programChipWithPattern();
    // The chip now holds a code the session does not send, and the erase has to succeed all the
    // same.
    bench.target.chip().setSecurityBytes({1, 2, 3, 4, 5, 6, 7, 8});
    SelectSecurityClick(bench.session, SecurityOption::ClearCode);

    const RunResult result = EraseDeviceClick(bench.session);

    expectSuccess(result, Button::Erase, "Erase Device Complete....");
    const auto sent = sim::BytesSent(bench.target.trace(), sim::Direction::HostToChip);
    // The security code is the first thing the host sends after power-on, so the first eight bytes
    // on the line show which code was chosen.
    EXPECT_TRUE(std::all_of(sent.begin(), sent.begin() + 8, [](auto b) { return b == 0xFF; }));
    EXPECT_EQ(sim::EraseRequests(bench.target.trace()), 1);
    // The counter is wider than 16 bits on purpose: a std::uint16_t would wrap from $FFFF to 0 and
    // the loop would not end.
    for (unsigned a = device.FlashStart; a <= 0xFFFF; ++a) {
        // Addresses between the end of the flash and the start of the vectors are left out of the
        // check.
        if (a <= device.FlashEnd || a >= device.VectorStart) {
            ASSERT_EQ(bench.target.chip().flash(static_cast<std::uint16_t>(a)), 0xFF) << a;
        }
    }
    expectGaugeFullWhenLoaded("Erase", 76);
    EXPECT_TRUE(bench.panel.showedStatus("Erase Device Waiting...."));
}

// Nothing is arranged first: the test relies on a new bench starting with an erased chip and the
// blank code selected.
TEST_P(ConversationTest, BlankCheckWalksBothRangesOfAnErasedChip) {
    const RunResult result = BlankDeviceClick(bench.session);
    expectSuccess(result, Button::Blank, "Device is....Blank");
    EXPECT_EQ(bench.rangeRequests(), bench.deviceWalk());
    EXPECT_TRUE(bench.panel.showedStatus("Blank Check : " + rangesText()));
    // Two less than the bytes walked, which equals last minus first summed over both ranges: from
    // $EC00, 4095 + 47 = 4142.
    EXPECT_EQ(lastGaugeMaximum(), bytesWalked() - 2);
    expectGaugeFullWhenLoaded("Blank", 74);
}

TEST_P(ConversationTest, ProgramFromTheBufferSendsItsBlocksAndTheChipHoldsThem) {
    for (unsigned a = device.FlashStart; a <= device.FlashEnd; ++a) {
        bench.state.Image[static_cast<std::uint16_t>(a)] = Pattern(a, 1)[0];
    }
    // The reset vector, high byte first. The security bytes at $FFF6..$FFFD are not set here and
    // keep the buffer's starting values.
    bench.state.Image[0xFFFE] = 0xEC;
    bench.state.Image[0xFFFF] = 0x00;

    const RunResult result = ProgramDeviceClick(bench.session);

    expectSuccess(result, Button::Program, "Device Program Complete...");
    EXPECT_TRUE(bench.panel.showedStatus("Programming : " + rangesText()));
    expectGaugeFullWhenLoaded("Program", 93);
    const auto blocks = bench.programBlocks();
    const auto walk = bench.deviceWalk();
    // Fatal, because the loop below indexes both lists by the same i.
    ASSERT_EQ(blocks.size(), walk.size());
    for (std::size_t i = 0; i < walk.size(); ++i) {
        EXPECT_EQ(blocks[i].first, walk[i].first);
        EXPECT_EQ(blocks[i].last, walk[i].last);
        // Both ends of a block belong to it, hence the + 1: $EC00..$EC1F holds 32 bytes.
        EXPECT_EQ(blocks[i].data.size(),
                  static_cast<std::size_t>(walk[i].last - walk[i].first + 1));
    }
    for (const auto& block : walk) {
        for (unsigned a = block.first; a <= block.last; ++a) {
            // Covers the vector bytes this test did not set as well, so the buffer's starting
            // content has to reach the chip too.
            ASSERT_EQ(bench.target.chip().flash(static_cast<std::uint16_t>(a)),
                      bench.state.Image[static_cast<std::uint16_t>(a)])
                << std::hex << a;
        }
    }
    EXPECT_EQ(lastGaugeMaximum(), bytesWalked() - 2);
}

TEST_P(ConversationTest, VerifyAgainstTheBufferComparesBothRanges) {
    bench.programChipWithPattern();
    // Copies the whole address space, so the buffer equals the chip in both ranges whichever
    // device is under test.
    for (unsigned a = 0; a <= 0xFFFF; ++a) {
        bench.state.Image[static_cast<std::uint16_t>(a)] =
            bench.target.chip().flash(static_cast<std::uint16_t>(a));
    }
    const RunResult result = VerifyDeviceClick(bench.session);
    expectSuccess(result, Button::Verify, "Device Verify Complete...");
    EXPECT_EQ(bench.rangeRequests(), bench.deviceWalk());
    EXPECT_TRUE(bench.panel.showedStatus("Verifying : " + rangesText()));
}

TEST_P(ConversationTest, ReadFillsTheBufferAndTakesTheCodeFromIt) {
    const SecurityBytes code{0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18};
    bench.programChipWithPattern();
    // Set after the pattern, so that filling the chip cannot replace the code.
    bench.target.chip().setSecurityBytes(code);
    bench.state.Image[0xE000] = 0x42;  // outside every device's ranges: untouched
    // A file counts as loaded beforehand so that the read has something to undo: the flag and the
    // name box are checked below.
    bench.state.FileLoaded = true;
    bench.state.FileNameText = "old.s19";
    bench.state.UserSecurityCode = code;
    // Takes the typed code at the click. The typed code is emptied on the next line, yet the read
    // still gets past the chip's security, so it works with the code taken here.
    SelectSecurityClick(bench.session, SecurityOption::UserDefine);
    bench.state.UserSecurityCode = {};  // what the operator typed is not touched by the read

    const RunResult result = ReadDeviceClick(bench.session);

    expectSuccess(result, Button::Read, "Device Read Complete....");
    EXPECT_EQ(bench.rangeRequests(), bench.deviceWalk());
    for (const auto& block : bench.deviceWalk()) {
        for (unsigned a = block.first; a <= block.last; ++a) {
            ASSERT_EQ(bench.state.Image[static_cast<std::uint16_t>(a)],
                      bench.target.chip().flash(static_cast<std::uint16_t>(a)))
                << std::hex << a;
        }
    }
    EXPECT_EQ(bench.state.Image[0xE000], 0x42);
    EXPECT_FALSE(bench.state.FileLoaded);
    // Compares the whole list: the box is written exactly once, with an empty name.
    EXPECT_EQ(bench.panel.fileNameBoxes, std::vector<std::string>{""});
    EXPECT_EQ(bench.state.SecurityCode, code);
    EXPECT_EQ(bench.state.UserSecurityCode, SecurityBytes{});
    EXPECT_EQ(bench.panel.shownCode, code);
    EXPECT_FALSE(bench.panel.boxesEnabled);
    EXPECT_EQ(bench.state.SecurityChoice, SecurityOption::UserDefine);
    EXPECT_TRUE(bench.panel.showedStatus("Reading : " + rangesText()));
}

TEST_P(ConversationTest, ProgramAndVerifyFromAFileSendItsRecordsAsTheyAre) {
    TempFolder folder;
    const std::uint16_t start = device.FlashStart;
    // The first two records are neighbours that would fit one 32-byte block, so joining them would
    // give three blocks instead of four. The last two end exactly at $FBFF and $FFFF.
    const std::vector<std::uint16_t> addresses = {start, static_cast<std::uint16_t>(start + 16),
                                                  0xFBF0, 0xFFF0};
    // The empty strings put blank lines between the records, which the reader has to pass over.
    std::vector<std::string> lines = {"S0030000FC", ""};
    for (std::uint16_t address : addresses) {
        std::vector<std::uint8_t> data = Pattern(address, 16);
        if (address == 0xFFF0) {
            // Offsets 6 to 13 are $FFF6..$FFFD. Were they programmed with the pattern, the verify
            // below would connect with the wrong code and be refused.
            std::fill(data.begin() + 6, data.begin() + 14, 0xFF);  // the code stays blank
        }
        lines.push_back(S1Line(address, data));
        lines.push_back("");
    }
    lines.push_back("S9030000FC");
    bench.openFile(folder.write("sixteen.s19", lines));

    ASSERT_EQ(ProgramDeviceClick(bench.session), RunResult::Success);
    EXPECT_TRUE(bench.panel.showedStatus("Programming Device From File \"sixteen.s19\""));
    EXPECT_EQ(bench.panel.lastStatus(), "Device Program Complete...");
    EXPECT_EQ(bench.panel.caption(Button::Program), CaptionColour::Lime);
    const auto blocks = bench.programBlocks();
    ASSERT_EQ(blocks.size(), addresses.size());
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        EXPECT_EQ(blocks[i].first, addresses[i]);
        EXPECT_EQ(blocks[i].data.size(), 16u);
    }
    EXPECT_EQ(bench.panel.gauges.back().position, bench.panel.gauges.back().maximum);

    // Forgets the programming run, so that the requests, texts and the single run end checked
    // below belong to the verify alone.
    bench.target.trace().clear();
    bench.panel.forget();
    ASSERT_EQ(VerifyDeviceClick(bench.session), RunResult::Success);
    EXPECT_TRUE(bench.panel.showedStatus("Verifying Device From File \"sixteen.s19\""));
    EXPECT_EQ(bench.panel.lastStatus(), "Device Verify Complete...");
    const auto requests = bench.rangeRequests();
    ASSERT_EQ(requests.size(), addresses.size());
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        // The end is inclusive: a 16-byte record at $FBF0 is asked for as $FBF0..$FBFF.
        EXPECT_EQ(requests[i],
                  (sim::RangeRequest{addresses[i], static_cast<std::uint16_t>(addresses[i] + 15)}));
    }
    EXPECT_TRUE(bench.state.FileLoaded);
    bench.expectOneRunEnd();
}

INSTANTIATE_TEST_SUITE_P(AllChips, ConversationTest,
                         ::testing::Values(ConversationCase{sim::DeviceKind::JK1, false},
                                           ConversationCase{sim::DeviceKind::JK3, false},
                                           ConversationCase{sim::DeviceKind::JL3, false},
                                           ConversationCase{sim::DeviceKind::JK1, true},
                                           ConversationCase{sim::DeviceKind::JK3, true},
                                           ConversationCase{sim::DeviceKind::JL3, true}),
                         [](const auto& info) {
                             // Test names may hold no spaces, so PrintTo's " in bursts" cannot
                             // serve here; the suffix keeps the two runs of one chip apart.
                             return std::string(sim::DeviceName(info.param.device)) +
                                    (info.param.routineBursts ? "InBursts" : "");
                         });

}  // namespace
}  // namespace tarvo
