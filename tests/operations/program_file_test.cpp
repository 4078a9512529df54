// Program and Verify from a file: which records go to the chip, split how, and what is left out.

#include <gtest/gtest.h>

#include "operations/program_file_blocks.h"
#include "tests/operations/operation_bench.h"

namespace tarvo {
namespace {

using namespace testing;

CurrentDevice Jk3() {
    return CurrentDevice{"68HC908JK3", 0xEC00, 0xFBFF, 0xFFD0, 0xFFFF, 32};
}

ImageRecord Record(std::uint16_t address, std::size_t count) {
    return ParseS19Line(S1Line(address, Pattern(address, count)));
}

TEST(ProgramBlocksTest, LongRecordsGoInBlocksOf32AndShortOnesStayWhole) {
    struct Case {
        std::uint16_t address;
        std::size_t count;
        std::vector<std::pair<std::uint16_t, std::size_t>> blocks;
    };
    const Case cases[] = {
        {0xEC00, 16, {{0xEC00, 16}}},
        {0xEC08, 32, {{0xEC08, 32}}},
        {0xEC00, 40, {{0xEC00, 32}, {0xEC20, 8}}},
        {0xF000, 100, {{0xF000, 32}, {0xF020, 32}, {0xF040, 32}, {0xF060, 4}}},
    };
    for (const Case& c : cases) {
        LeftOutBytes leftOut;
        const auto blocks = ProgramBlocksOfRecord(Record(c.address, c.count), Jk3(), leftOut);
        ASSERT_EQ(blocks.size(), c.blocks.size()) << c.count;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(blocks[i].start, c.blocks[i].first);
            EXPECT_EQ(blocks[i].data.size(), c.blocks[i].second);
            EXPECT_EQ(blocks[i].data, Pattern(blocks[i].start, blocks[i].data.size()));
        }
        EXPECT_EQ(leftOut.count, 0u);
    }
}

TEST(ProgramBlocksTest, BytesOutsideFlashAndVectorsAreLeftOutAndCounted) {
    LeftOutBytes leftOut;
    // $FBF8..$FC07: eight flash bytes, then eight of the monitor ROM.
    auto blocks = ProgramBlocksOfRecord(Record(0xFBF8, 16), Jk3(), leftOut);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].start, 0xFBF8);
    EXPECT_EQ(blocks[0].data.size(), 8u);
    // RAM, where the routine runs.
    EXPECT_TRUE(ProgramBlocksOfRecord(Record(0x0080, 16), Jk3(), leftOut).empty());

    EXPECT_EQ(leftOut.count, 24u);
    ASSERT_EQ(leftOut.spans.size(), 2u);
    EXPECT_EQ(leftOut.spans[0].first, 0xFC00);
    EXPECT_EQ(leftOut.spans[0].last, 0xFC07);
    EXPECT_EQ(leftOut.spans[1].first, 0x0080);
    EXPECT_EQ(leftOut.spans[1].last, 0x008F);
    const std::string notice = LeftOutNotice(leftOut, Jk3());
    EXPECT_NE(notice.find("24 bytes"), std::string::npos) << notice;
    EXPECT_NE(notice.find("$FC00..$FC07,$0080..$008F"), std::string::npos) << notice;
}

TEST(FileCheckTest, ReportsRecordsLeftOutBytesAndTheFirstBadLine) {
    TempFolder folder;
    const std::string path = folder.write(
        "check.s19", {"S0030000FC", S1Line(0xEC00, Pattern(0xEC00, 40)), "S1020000FD",
                      S1Line(0x0080, Pattern(0x0080, 4)), "", "S1130000", "S9030000FC"});
    KeptRecords kept;
    const FileRecordCheck check = CheckS19File(path, Jk3(), &kept);
    EXPECT_TRUE(check.opened);
    ASSERT_TRUE(check.formatErrorLine.has_value());
    EXPECT_EQ(*check.formatErrorLine, 6u);
    EXPECT_EQ(check.records, 2u);
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_EQ(check.programBlocks, 2u);
    EXPECT_EQ(check.programBytes, 40u);
    EXPECT_EQ(check.leftOut.count, 4u);

    EXPECT_FALSE(CheckS19File(folder.pathOf("missing.s19"), Jk3()).opened);
}

TEST(ProgramFileTest, RecordsWithoutDataAreSkippedAndOutsideBytesNamed) {
    OperationBench bench(sim::DeviceKind::JK3);
    TempFolder folder;
    bench.openFile(folder.write(
        "mixed.s19", {"S1030000FC", "S1020000FD", S1Line(0xEC00, Pattern(0xEC00, 40)),
                      S1Line(0x0090, Pattern(0x0090, 8)), S1Line(0xFFFE, {0xEC, 0x00})}));

    ASSERT_EQ(ProgramDeviceClick(bench.session), RunResult::Success);

    const auto blocks = bench.programBlocks();
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0], (sim::ProgramBlock{0xEC00, 0xEC1F, Pattern(0xEC00, 32)}));
    EXPECT_EQ(blocks[1], (sim::ProgramBlock{0xEC20, 0xEC27, Pattern(0xEC20, 8)}));
    EXPECT_EQ(blocks[2], (sim::ProgramBlock{0xFFFE, 0xFFFF, {0xEC, 0x00}}));
    for (unsigned a = 0xEC00; a < 0xEC28; ++a) {
        ASSERT_EQ(bench.target.chip().flash(static_cast<std::uint16_t>(a)),
                  Pattern(static_cast<std::uint16_t>(a), 1)[0]);
    }
    ASSERT_EQ(bench.panel.notices.size(), 1u);
    EXPECT_NE(bench.panel.notices[0].find("8 bytes"), std::string::npos);
    EXPECT_NE(bench.panel.notices[0].find("$0090..$0097"), std::string::npos);
    EXPECT_EQ(bench.panel.lastStatus(), "Device Program Complete...");
    bench.expectOneRunEnd();
}

TEST(VerifyFileTest, ComparesExactlyWhatTheFileNamesEvenOutsideTheRanges) {
    OperationBench bench(sim::DeviceKind::JK1);
    TempFolder folder;
    const std::vector<std::uint8_t> blank(16, 0xFF);
    // $EC00 is no flash on a JK1; the request still goes out, last so the run can end there.
    bench.openFile(
        folder.write("outside.s19", {"S0030000FC", S1Line(0xF600, blank), "S1030000FC",
                                     S1Line(0xFFF0, blank), S1Line(0xEC00, blank), "S9030000FC"}));
    VerifyDeviceClick(bench.session);
    EXPECT_EQ(bench.rangeRequests(), (std::vector<sim::RangeRequest>{
                                         {0xF600, 0xF60F}, {0xFFF0, 0xFFFF}, {0xEC00, 0xEC0F}}));
    bench.expectOneRunEnd();
}

// A record that runs past $FFFF names $0000 onward next. Each side of the wrap is its own
// request: one request ending below its start would be unreadable, and the matching bytes
// before the wrap would be named as the mismatch.
TEST(VerifyFileTest, ARecordRunningPastTheTopIsComparedOnBothSidesOfTheWrap) {
    struct Case {
        const char* name;
        std::uint8_t topByte;  // what the file says of $FFFF; the chip holds $34
        const char* status;
        std::vector<sim::RangeRequest> requests;
    };
    const Case cases[] = {
        {"matching", 0x34, "Device Verify Complete...", {{0xFFFE, 0xFFFF}, {0x0000, 0x0001}}},
        {"differing at $FFFF", 0x35, "Verify Error Address : $FFFF", {{0xFFFE, 0xFFFF}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OperationBench bench(sim::DeviceKind::JK3);
        TempFolder folder;
        bench.target.chip().setFlash(0xFFFE, 0x12);
        bench.target.chip().setFlash(0xFFFF, 0x34);
        // $0000 and $0001 are port registers: the file names what the chip reads there.
        const std::uint8_t low0 = bench.target.chip().read(0x0000);
        const std::uint8_t low1 = bench.target.chip().read(0x0001);
        bench.openFile(folder.write("wraps.s19", {S1Line(0xFFFE, {0x12, c.topByte, low0, low1})}));
        VerifyDeviceClick(bench.session);
        EXPECT_EQ(bench.panel.lastStatus(), c.status);
        EXPECT_EQ(bench.rangeRequests(), c.requests);
        bench.expectOneRunEnd();
    }
}

TEST(RoundTripTest, ProgramVerifyReadLeaveChipAndBufferEqualToTheFile) {
    OperationBench bench(sim::DeviceKind::JK3);
    TempFolder folder;
    std::vector<std::string> lines = {"S0030000FC"};
    std::map<std::uint16_t, std::uint8_t> expected;
    for (unsigned a = 0xEC00; a + 24 <= 0xFC00; a += 0x110) {  // records of 24 bytes, scattered
        const auto address = static_cast<std::uint16_t>(a);
        const auto data = Pattern(address, 24);
        lines.push_back(S1Line(address, data));
        for (std::size_t i = 0; i < data.size(); ++i) {
            expected[static_cast<std::uint16_t>(address + i)] = data[i];
        }
    }
    lines.push_back(S1Line(0xFFFE, {0xEC, 0x00}));
    expected[0xFFFE] = 0xEC;
    expected[0xFFFF] = 0x00;
    lines.push_back("S9030000FC");
    bench.openFile(folder.write("round.s19", lines));

    ASSERT_EQ(ProgramDeviceClick(bench.session), RunResult::Success);
    EXPECT_TRUE(bench.panel.notices.empty());
    ASSERT_EQ(VerifyDeviceClick(bench.session), RunResult::Success) << bench.panel.lastStatus();
    ASSERT_EQ(ReadDeviceClick(bench.session), RunResult::Success);

    for (const auto& block : bench.deviceWalk()) {
        for (unsigned a = block.first; a <= block.last; ++a) {
            const auto address = static_cast<std::uint16_t>(a);
            const auto found = expected.find(address);
            const std::uint8_t want = found == expected.end() ? 0xFF : found->second;
            ASSERT_EQ(bench.target.chip().flash(address), want) << std::hex << a;
            ASSERT_EQ(bench.state.Image[address], want) << std::hex << a;
        }
    }
}

}  // namespace
}  // namespace tarvo
