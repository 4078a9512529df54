// Every way a run can fail, operation by operation: the text in the status line, the error box
// or none, the caption left red, and one run end that leaves the target unpowered, Busy clear
// and the window unlocked.

#include <gtest/gtest.h>

#include <functional>

#include "link/routine_images.h"
#include "tests/operations/operation_bench.h"

namespace tarvo {
namespace {

using namespace testing;

// Bytes the chip sends from power-on up to a running routine: eight security echoes, the
// break, the status READ (three echoes and the byte) unless the operation skips it, two echoes
// per loaded command byte, and the start (READSP with its reply, the frame writes, RUN).
constexpr std::size_t ChipBytesBeforeRoutine(std::size_t imageSize, bool statusCheck) {
    // Comes to 18: READSP's echo and two reply bytes, 4 + 5 * 2 = 14 for the frame writes, and
    // RUN's echo.
    const std::size_t start = 1 + 2 + 4 + 5 * 2 + 1;
    // Adds up to 35 + 2 * imageSize with the status check and 31 + 2 * imageSize without. A
    // 10-byte image would give 55 and 51. Positions count from 0, so this number is also the
    // position of the routine's own first byte. A change in the opening conversation moves every
    // fault placed with it.
    return 8 + 1 + (statusCheck ? 4 : 0) + 4 + 2 * imageSize + start;
}
// The erase skips the status READ, hence false; with true the fault would land four bytes late and
// miss the reply.
constexpr std::size_t kEraseReplyPosition = ChipBytesBeforeRoutine(EraseRoutineImage.size(), false);
// Only the program routine's $06 replies come from the chip once it runs.
constexpr std::size_t ProgramReplyPosition(std::size_t block) {
    // One reply per block, so block counts from 0: 0 is the reply to the first block sent.
    return ChipBytesBeforeRoutine(ProgramRoutineImage.size(), true) + block;
}

const std::string kNotResponding = "Device Not Response";
const std::string kCommunication = "Communication Error!";

// One failure: arrange prepares the bench, click runs the operation, and the remaining fields are
// what the run must return and show. The test body is the same for all rows, so a new failure
// needs only a new row.
struct FailureRow {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    sim::DeviceKind device;
    RunResult (*click)(Session&);
    // Must be the button that belongs to click: its caption is the one expected to turn red.
    Button button;
    // Runs before the click, because fault positions count from the first byte after power-on. The
    // folder is passed in so that the files written there outlive this call and are still present
    // during the run.
    std::function<void(OperationBench&, TempFolder&)> arrange;
    RunResult result;
    // The last text in the status line. In the rows with a file error it is still the line that
    // announced the file, as the error itself goes to the boxes only.
    std::string status;
    // Every box in order, repeats included: a file error is expected twice.
    std::vector<std::string> boxes;
};

// A failing row prints its name rather than its bytes.
void PrintTo(const FailureRow& row, std::ostream* out) {
    *out << row.name;
}

// The name is fixed, which is why the expected texts of these rows say "file.s19".
void PlainFile(OperationBench& bench, TempFolder& folder, const std::vector<std::string>& lines) {
    bench.openFile(folder.write("file.s19", lines));
}

// Equal to erased flash, so a record of these bytes verifies on a fresh chip and a row can add its
// one difference.
const std::vector<std::uint8_t> kSixteenFF(16, 0xFF);

// An Intel HEX file whose second record's checksum is wrong (its first matches an erased chip),
// chosen as the window chooses a file: the operation loads it and walks it itself.
void DamagedHexFile(OperationBench& bench, TempFolder& folder) {
    bench.state.FileLoaded = true;
    // The bytes of a record, checksum included, must sum to 0 modulo 256. The first gives $300, so
    // it passes. The second gives 02 + F0 + 02 + 00 + AA + 55 + FF = $2F2, whose low byte is the
    // F2 in the expected message; the 2 before it is the line.
    bench.state.FilePath = folder.writeText("file.hex", ":02F00000FFFF10\n:02F00200AA55FF\n");
    bench.state.FileNameText = "file.hex";
}
// Its error names its own format, never S19's.
const std::string kDamagedHex =
    "file.hex is not a readable Intel HEX file: 2: checksum mismatch (F2 != 00)";

std::vector<FailureRow> Rows() {
    using K = sim::DeviceKind;
    // For the rows whose only error box repeats the status line.
    auto same = [](const std::string& text) { return std::vector<std::string>{text}; };
    return {
        // Erase
        {"EraseSilentChip", K::JK3, EraseDeviceClick, Button::Erase,
         [](auto& b, auto&) { b.target.faults().silenceChipFromByte(0); }, RunResult::NoResponse,
         kNotResponding, same(kNotResponding)},
        {"EraseWrongEcho", K::JK3, EraseDeviceClick, Button::Erase,
         [](auto& b, auto&) { b.target.faults().corruptByte(sim::Direction::ChipToHost, 3); },
         RunResult::CommunicationError, kCommunication, same(kCommunication)},
        {"EraseTooSlow", K::JK3, EraseDeviceClick, Button::Erase,
         [](auto& b, auto&) { b.target.faults().slowErase(std::chrono::seconds(2)); },
         RunResult::NoResponse, kNotResponding, same(kNotResponding)},
        {"EraseWrongReply", K::JK3, EraseDeviceClick, Button::Erase,
         [](auto& b, auto&) {
             // The reply arrives, but with its lowest bit changed. That is a communication error,
             // while a reply that comes too late, as in the row above, is no response.
             b.target.faults().corruptByte(sim::Direction::ChipToHost, kEraseReplyPosition, 0x01);
         },
         RunResult::CommunicationError, kCommunication, same(kCommunication)},
        // Blank check
        {"BlankByteInFlash", K::JK3, BlankDeviceClick, Button::Blank,
         [](auto& b, auto&) { b.target.chip().setFlash(0xEC05, 0x00); }, RunResult::NotBlank,
         "Device Not Blank Address : $EC05", same("Device Not Blank Address : $EC05")},
        {"BlankByteInVectors", K::JK1, BlankDeviceClick, Button::Blank,
         [](auto& b, auto&) { b.target.chip().setFlash(0xFFFE, 0xF6); }, RunResult::NotBlank,
         "Device Not Blank Address : $FFFE", same("Device Not Blank Address : $FFFE")},
        {"BlankSecuredChip", K::JK3, BlankDeviceClick, Button::Blank,
         [](auto& b, auto&) { b.target.chip().setFlash(0xFFF9, 0x00); }, RunResult::SecurityRefused,
         "Security Code Not Blank....", same("Security Code Not Blank....")},
        {"BlankWrongChecksum", K::JK3, BlankDeviceClick, Button::Blank,
         [](auto& b, auto&) { b.target.faults().wrongChecksumAt(0xEC00); },
         RunResult::CommunicationError, kCommunication, same(kCommunication)},
        // Program
        {"ProgramSecuredChip", K::JK3, ProgramDeviceClick, Button::Program,
         [](auto& b, auto&) {
             // The session still sends the blank code, so the chip stays secured. Programming
             // words the refusal as "Not Blank"; verify and read, further down, say "Not Correct".
             b.target.chip().setSecurityBytes({0, 0, 0, 0, 0, 0, 0, 0});
         },
         RunResult::SecurityRefused, "Security Code Not Blank....",
         same("Security Code Not Blank....")},
        {"ProgramBufferSecondVectorBlock", K::JK3, ProgramDeviceClick, Button::Program,
         [](auto& b, auto&) {
             // $EC00..$FBFF is 4096 bytes, or 128 blocks of 32, numbered 0 to 127. Block 128 is
             // the first in the vectors and 129 the second, which starts at $FFE0. From the
             // buffer, the error names the start of the failed block.
             b.target.faults().corruptByte(sim::Direction::ChipToHost, ProgramReplyPosition(129),
                                           0x01);
         },
         RunResult::ProgramError, "Program Error Address : $FFE0",
         same("Program Error Address : $FFE0")},
        {"ProgramFileNamesTheAddressPastTheBlock", K::JK3, ProgramDeviceClick, Button::Program,
         [](auto& b, auto& f) {
             // 40 bytes go as 32 + 8; the second block fails.
             PlainFile(b, f, {S1Line(0xEC00, Pattern(0xEC00, 40))});
             // Block 1 is the 8-byte rest. The error names the address after it, $EC00 + 40 =
             // $EC28, unlike a run from the buffer, which names the block's start.
             b.target.faults().corruptByte(sim::Direction::ChipToHost, ProgramReplyPosition(1),
                                           0x01);
         },
         RunResult::ProgramError, "Program Error Address : $EC28",
         same("Program Error Address : $EC28")},
        {"ProgramFileGone",
         K::JK3,
         ProgramDeviceClick,
         Button::Program,
         [](auto& b, auto& f) {
             // Set by hand instead of through openFile, because the path must lead to no file when
             // the operation opens it.
             b.state.FileLoaded = true;
             b.state.FilePath = f.pathOf("gone.s19");
             b.state.FileNameText = "gone.s19";
         },
         RunResult::FileError,
         "Programming Device From File \"gone.s19\"",
         {"Open File Error!!!", "Open File Error!!!"}},
        {"ProgramFileFormatError",
         K::JK3,
         ProgramDeviceClick,
         Button::Program,
         [](auto& b, auto& f) {
             // A good record comes first, so the error is met in the middle of the file. The
             // second line begins with a space where the S should stand.
             PlainFile(b, f, {S1Line(0xEC00, Pattern(0xEC00, 16)), " S1130000"});
         },
         RunResult::FileError,
         "Programming Device From File \"file.s19\"",
         {"Format S19 File....Error", "Format S19 File....Error"}},
        {"ProgramFileShortLine",
         K::JK3,
         ProgramDeviceClick,
         Button::Program,
         [](auto& b, auto& f) {
             // The count $13 promises 19 bytes: two of address, 16 of data and the checksum. Only
             // four follow it.
             PlainFile(b, f, {S1Line(0xEC00, Pattern(0xEC00, 16)), "S113EC10AABB"});
         },
         RunResult::FileError,
         "Programming Device From File \"file.s19\"",
         {"Format S19 File....Error", "Format S19 File....Error"}},
        {"ProgramHexFileFormatError",
         K::JK3,
         ProgramDeviceClick,
         Button::Program,
         DamagedHexFile,
         RunResult::FileError,
         "Programming Device From File \"file.hex\"",
         {kDamagedHex, kDamagedHex}},
        // Verify
        {"VerifyWrongCode", K::JK3, VerifyDeviceClick, Button::Verify,
         [](auto& b, auto&) {
             b.target.chip().setSecurityBytes({0, 0, 0, 0, 0, 0, 0, 0});
         },
         RunResult::SecurityRefused, "Security Code Not Correct....",
         same("Security Code Not Correct....")},
        {"VerifyBufferLastByteOfFirstBlock", K::JK1, VerifyDeviceClick, Button::Verify,
         [](auto& b, auto&) { b.target.chip().setFlash(0xF61F, 0x00); }, RunResult::VerifyMismatch,
         "Verify Error Address : $F61F", same("Verify Error Address : $F61F")},
        {"VerifyBufferWrongChecksum", K::JK1, VerifyDeviceClick, Button::Verify,
         [](auto& b, auto&) { b.target.faults().wrongChecksumAt(0xFFE0); },
         RunResult::CommunicationError, kCommunication, same(kCommunication)},
        {"VerifyFileWrongChecksumNamesTheAddressPastTheRecord", K::JK3, VerifyDeviceClick,
         Button::Verify,
         [](auto& b, auto& f) {
             // The data matches the erased chip, so the wrong checksum is the only fault. From a
             // file it is reported as a mismatch at the address after the record, $F000 + 16 =
             // $F010; from the buffer, in the row above, it is a communication error.
             PlainFile(b, f, {S1Line(0xF000, kSixteenFF)});
             b.target.faults().wrongChecksumAt(0xF000);
         },
         RunResult::VerifyMismatch, "Verify Error Address : $F010",
         same("Verify Error Address : $F010")},
        {"VerifyFileMismatch", K::JK3, VerifyDeviceClick, Button::Verify,
         [](auto& b, auto& f) {
             // The first record matches, so the run must go on to the second and name the exact
             // byte that differs, $F10A, not the record's start or end.
             PlainFile(b, f, {S1Line(0xF000, kSixteenFF), S1Line(0xF100, kSixteenFF)});
             b.target.chip().setFlash(0xF10A, 0x12);
         },
         RunResult::VerifyMismatch, "Verify Error Address : $F10A",
         same("Verify Error Address : $F10A")},
        {"VerifyFileLowerCaseMark",
         K::JK3,
         VerifyDeviceClick,
         Button::Verify,
         [](auto& b, auto& f) {
             // The mark has to be a capital S; the record before it is valid and matches the chip.
             PlainFile(b, f, {S1Line(0xF000, kSixteenFF), "s1130000"});
         },
         RunResult::FileError,
         "Verifying Device From File \"file.s19\"",
         {"Format S19 File....Error", "Format S19 File....Error"}},
        {"VerifyFileShortLine",
         K::JK3,
         VerifyDeviceClick,
         Button::Verify,
         [](auto& b, auto& f) { PlainFile(b, f, {"S113F000FFFF"}); },
         RunResult::FileError,
         "Verifying Device From File \"file.s19\"",
         {"Format S19 File....Error", "Format S19 File....Error"}},
        {"VerifyHexFileFormatError",
         K::JK3,
         VerifyDeviceClick,
         Button::Verify,
         DamagedHexFile,
         RunResult::FileError,
         "Verifying Device From File \"file.hex\"",
         {kDamagedHex, kDamagedHex}},
        // Read
        {"ReadWrongCode", K::JK3, ReadDeviceClick, Button::Read,
         [](auto& b, auto&) {
             b.target.chip().setSecurityBytes({0, 0, 0, 0, 0, 0, 0, 0});
         },
         RunResult::SecurityRefused, "Security Code Not Correct....",
         same("Security Code Not Correct....")},
        {"ReadSilentRoutine", K::JK1, ReadDeviceClick, Button::Read,
         [](auto& b, auto&) {
             // The routine is running and its first 40 bytes get through before the chip falls
             // silent, so the wait must also end in the middle of a read.
             b.target.faults().silenceChipFromByte(
                 ChipBytesBeforeRoutine(ReadRoutineImage.size(), true) + 40);
         },
         RunResult::NoResponse, kNotResponding, same(kNotResponding)},
    };
}

// Holds no bench, since the device comes from the row: the test body builds its own.
class FailureRowTest : public ::testing::TestWithParam<FailureRow> {};

TEST_P(FailureRowTest, EndsWithItsReportAndOneRunEnd) {
    const FailureRow& row = GetParam();
    OperationBench bench(row.device);
    // Lives to the end of the test, so the files are still there when the click opens them.
    TempFolder folder;
    row.arrange(bench, folder);

    EXPECT_EQ(row.click(bench.session), row.result);

    EXPECT_EQ(bench.panel.lastStatus(), row.status);
    // Compares the full list, so an extra box fails the row as a missing one does.
    EXPECT_EQ(bench.panel.errorTexts(), row.boxes);
    EXPECT_EQ(bench.panel.caption(row.button), CaptionColour::Red);
    bench.expectOneRunEnd();
}

INSTANTIATE_TEST_SUITE_P(Rows, FailureRowTest, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return std::string(info.param.name); });

// $EC05 lies in the first block, $EC00..$EC1F. That block's request must be the only one: asking
// for $EC20 onwards would mean the check ran on after its answer was known.
TEST(FailureDetailTest, ANotBlankByteStopsTheCheckInItsBlock) {
    OperationBench bench(sim::DeviceKind::JK3);
    bench.target.chip().setFlash(0xEC05, 0x00);
    BlankDeviceClick(bench.session);
    EXPECT_EQ(bench.rangeRequests(), (std::vector<sim::RangeRequest>{{0xEC00, 0xEC1F}}));
}

TEST(FailureDetailTest, NoResponseComesExactly1500msAfterTheLastByte) {
    OperationBench bench(sim::DeviceKind::JK3);
    // Verify loads the read routine, hence that image's size. The silence begins 100 bytes into
    // the routine's answers, well after the connection is made.
    bench.target.faults().silenceChipFromByte(
        ChipBytesBeforeRoutine(ReadRoutineImage.size(), true) + 100);
    ASSERT_EQ(VerifyDeviceClick(bench.session), RunResult::NoResponse);
    const auto* report = bench.panel.statusShown("Device Not Response");
    ASSERT_NE(report, nullptr);
    const auto& entries = bench.target.trace().entries();
    sim::Time lastArrival{0};
    for (const sim::TraceEntry& entry : entries) {
        // Bytes marked lost never arrived and must not restart the wait, and those sent after the
        // report are no part of it. Bytes of both directions count.
        if (!entry.lost && entry.time < report->time) {
            lastArrival = std::max(lastArrival, sim::ArrivalTime(entry));
        }
    }
    // Can be an exact comparison because both times come from the simulation's clock, not from the
    // machine's.
    EXPECT_EQ(report->time - lastArrival, std::chrono::milliseconds(1500));
}

TEST(FailureDetailTest, ABusySessionIgnoresEveryButton) {
    for (auto click : {EraseDeviceClick, BlankDeviceClick, ProgramDeviceClick, VerifyDeviceClick,
                       ReadDeviceClick}) {
        // A new bench for each button, so that the empty trace and panel below speak for that
        // click alone.
        OperationBench bench(sim::DeviceKind::JK3);
        bench.state.Busy = true;
        EXPECT_EQ(click(bench.session), RunResult::Ignored);
        EXPECT_TRUE(bench.target.trace().entries().empty());
        EXPECT_TRUE(bench.panel.statuses.empty());
        EXPECT_TRUE(bench.panel.captions.empty());
        // The flag belongs to the run that is under way: an ignored click must not clear it, or
        // the next click would start a second run.
        EXPECT_TRUE(bench.state.Busy);
    }
}

}  // namespace
}  // namespace tarvo
