// Files read through libsrecord: their records as the file walks take them, the library's
// errors as format errors with its reason (never an exit of the process), loading into the
// buffer with the S19 reader's messages, the check of tarvo-cli, and the Intel HEX writer.
#include <gtest/gtest.h>

#include <vector>

#include "formats/image_file.h"
#include "formats/intel_hex_writer.h"
#include "formats/srecord_records.h"
#include "image/device_choice.h"
#include "image/s19_line.h"
#include "image/s19_reader.h"
#include "operations/image_file_check.h"
#include "tests/support/temp_folder.h"

namespace tarvo {
namespace {

using testing::TempFolder;

struct RecordingSink : MessageSink {
    std::vector<std::string> errors;
    void errorBox(const std::string& text) override { errors.push_back(text); }
    bool askYesNo(const std::string&) override { return true; }
    void showSecurityBoxes(const SecurityBytes&, bool) override {}
};

std::vector<ImageRecord> AllRecords(ImageRecordSource& source) {
    std::vector<ImageRecord> lines;
    EXPECT_TRUE(source.start());
    while (auto line = source.nextRecord()) {
        lines.push_back(*line);
    }
    source.stop();
    return lines;
}

// 40 bytes at $EC00 in one Intel HEX record (SDCC writes records of up to 32; others longer).
const char* kLongRecord =
    ":28EC0000000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F2021222324252627E"
    "0\n:00000001FF\n";

TEST(SrecordRecordsTest, IntelHexRecordsComeInBlocksOfAtMost32Bytes) {
    TempFolder folder;
    SrecordFileRecords records(folder.writeText("long.ihx", kLongRecord), ImageFormat::IntelHex);
    const std::vector<ImageRecord> lines = AllRecords(records);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].address, 0xEC00);
    EXPECT_EQ(lines[0].data.size(), 32u);
    EXPECT_EQ(lines[0].count, 35);
    EXPECT_EQ(lines[1].address, 0xEC20);
    ASSERT_EQ(lines[1].data.size(), 8u);
    EXPECT_EQ(lines[1].data[7], 0x27);
    EXPECT_TRUE(records.problem().empty());
}

TEST(SrecordRecordsTest, BinaryLoadsAtItsAddressAndNeedsOne) {
    TempFolder folder;
    const std::string path = folder.writeText("two.bin", std::string("\x12\x34", 2));
    SrecordFileRecords placed(path, ImageFormat::Binary, 0xFFFE);
    const std::vector<ImageRecord> lines = AllRecords(placed);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].address, 0xFFFE);
    EXPECT_EQ(lines[0].data, (std::vector<std::uint8_t>{0x12, 0x34}));

    // One byte past $FFFF has no place in the chips' address space: left out and counted.
    SrecordFileRecords past(path, ImageFormat::Binary, 0xFFFF);
    EXPECT_EQ(AllRecords(past).at(0).data.size(), 1u);
    EXPECT_EQ(past.bytesAboveAddressSpace(), 1u);

    SrecordFileRecords unplaced(path, ImageFormat::Binary);
    EXPECT_FALSE(unplaced.start());
    EXPECT_NE(unplaced.problem().find("two.bin@0xEC00"), std::string::npos) << unplaced.problem();
}

// The library would print these and exit the whole process; here each ends the walk.
TEST(SrecordRecordsTest, MalformedLinesAndChecksumsAreFormatErrorsWithTheLibrarysReason) {
    TempFolder folder;
    struct Case {
        const char* name;
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"digit.hex", ":0400000001020304F2\n:02EC0000ZZ0010\n:00000001FF\n", ": 2:"},
        {"checksum.hex", ":02EC00000102FF\n:00000001FF\n", "checksum"},
        {"cut.hex", ":10EC000001\n", ": 1:"},
        {"no-end.hex", ":02EC000001020F\n", ": 2: no end-of-file record"},
    };
    for (const Case& c : cases) {
        SrecordFileRecords records(folder.writeText(c.name, c.text), ImageFormat::IntelHex);
        ASSERT_TRUE(records.start());
        std::optional<ImageRecord> last;
        while (auto line = records.nextRecord()) {
            last = line;
        }
        ASSERT_TRUE(last) << c.name;
        EXPECT_EQ(last->kind, RecordKind::FormatError) << c.name;
        EXPECT_NE(records.problem().find(c.name), std::string::npos) << records.problem();
        EXPECT_NE(records.problem().find(c.reason), std::string::npos) << records.problem();
    }
    SrecordFileRecords missing(folder.pathOf("missing.hex"), ImageFormat::IntelHex);
    EXPECT_FALSE(missing.start());
    SrecordFileRecords folderItself(folder.path().string(), ImageFormat::IntelHex);
    EXPECT_FALSE(folderItself.start());
}

TEST(ImageFileTest, LoadingGivesTheOpenErrorAndTheFilesOwnFormatError) {
    TempFolder folder;
    ProgramState state;
    SelectDevice(state, 1);
    RecordingSink sink;
    OpenImageFile(state, sink, folder.writeText("ok.ihx", ":02FFF600A55A0A\n:00000001FF\n"));
    EXPECT_TRUE(sink.errors.empty());
    EXPECT_TRUE(state.FileLoaded);
    EXPECT_EQ(state.Image[0xFFF6], 0xA5);
    EXPECT_EQ(state.Image[0xFFF7], 0x5A);
    // The security code follows the loaded bytes, as for an S19 file.
    EXPECT_EQ(state.SecurityCode[0], 0xA5);

    OpenImageFile(state, sink, folder.writeText("bad.hex", ":02EC00000102FF\n"));
    // A HEX file's error names its own format, never S19's.
    EXPECT_EQ(sink.errors,
              std::vector<std::string>{
                  "bad.hex is not a readable Intel HEX file: 1: checksum mismatch (F0 != 00)"});
    OpenImageFile(state, sink, folder.pathOf("gone.hex"));
    EXPECT_EQ(sink.errors.back(), kOpenFileError);

    const std::string bin = folder.writeText("b.bin", std::string("\x42", 1));
    OpenImageFile(state, sink, bin + "@0xEC10");
    EXPECT_EQ(state.Image[0xEC10], 0x42);
}

TEST(ImageFileTest, CheckNamesBytesOutsideTheRangesAndStopsAtABadLine) {
    TempFolder folder;
    ProgramState state;
    SelectDevice(state, 1);  // JK3: $EC00..$FBFF,$FFD0..$FFFF
    KeptRecords kept;
    const ImageFileCheck good = CheckImageFile(
        folder.writeText("mixed.ihx", ":02EBFF00AABBAF\n:00000001FF\n"), state.Device, &kept);
    EXPECT_TRUE(good.walk.opened);
    EXPECT_FALSE(good.walk.formatErrorLine);
    EXPECT_EQ(good.walk.leftOut.count, 1u);  // $EBFF
    EXPECT_EQ(good.walk.programBytes, 1u);   // $EC00
    EXPECT_EQ(kept.size(), 1u);

    const ImageFileCheck bad =
        CheckImageFile(folder.writeText("bad.ihx", ":02EC0000ZZ\n"), state.Device);
    ASSERT_TRUE(bad.walk.formatErrorLine);
    EXPECT_NE(bad.problem.find("bad.ihx: 1:"), std::string::npos) << bad.problem;
}

TEST(IntelHexWriterTest, WritesTheRangesAsTheLibraryReadsThemBack) {
    TempFolder folder;
    ProgramState state;
    SelectDevice(state, 0);  // JK1: $F600..$FBFF,$FFD0..$FFFF
    for (unsigned a = 0; a <= 0xFFFF; ++a) {
        state.Image[static_cast<std::uint16_t>(a)] = static_cast<std::uint8_t>(a * 7 + 3);
    }
    const std::vector<std::string> lines = IntelHexLines(state);
    ASSERT_EQ(lines.size(), 96u + 3u + 1u);
    EXPECT_EQ(lines.back(), kIntelHexEndLine);
    RecordingSink sink;
    const std::string path = folder.pathOf("out.hex");
    ASSERT_TRUE(SaveImageFile(state, sink, path));
    ProgramState back;
    SelectDevice(back, 0);
    OpenImageFile(back, sink, path);
    EXPECT_TRUE(sink.errors.empty());
    for (unsigned a = 0xF600; a <= 0xFFFF; ++a) {
        if (a <= 0xFBFF || a >= 0xFFD0) {
            ASSERT_EQ(back.Image[static_cast<std::uint16_t>(a)],
                      state.Image[static_cast<std::uint16_t>(a)])
                << std::hex << a;
        }
    }
    // Any other name is saved as S19.
    const std::string s19 = folder.pathOf("out.rom");
    ASSERT_TRUE(SaveImageFile(state, sink, s19));
    EXPECT_EQ(FormatOfFile(s19), ImageFormat::S19);  // by its first record mark
}

}  // namespace
}  // namespace tarvo
