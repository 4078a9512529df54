#include "image/s19_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "recording_sink.h"
#include "tests/support/temp_folder.h"

namespace tarvo {
namespace {

using test::RecordingSink;

constexpr SecurityBytes kErasedSecurityBytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

class S19Reader : public ::testing::Test {
protected:
    void load(const std::string& contents) {
        OpenS19File(state, sink, folder.writeText("in.s19", contents));
    }

    testing::TempFolder folder;
    ProgramState state;
    RecordingSink sink;
};

TEST_F(S19Reader, StoresDataBytesAnywhereWithSixteenBitWrap) {
    state.Image[0x0100] = 0x77;  // outside the ranges: kept unless the file covers it
    state.Image[0xEC05] = 0x11;  // inside: cleared before loading
    load("S0030000FC\nS106EC0001020307\nS105FFFFAABB97\nS1050200C0DE5A\nS9030000FC\n");
    EXPECT_TRUE(sink.errors.empty());
    EXPECT_TRUE(state.FileLoaded);
    EXPECT_EQ(state.Image[0xEC00], 0x01);
    EXPECT_EQ(state.Image[0xEC02], 0x03);
    EXPECT_EQ(state.Image[0xEC03], 0xFF);
    EXPECT_EQ(state.Image[0xEC05], 0xFF);
    EXPECT_EQ(state.Image[0xFFFF], 0xAA);
    EXPECT_EQ(state.Image[0x0000], 0xBB);
    EXPECT_EQ(state.Image[0x0200], 0xC0);
    EXPECT_EQ(state.Image[0x0201], 0xDE);
    EXPECT_EQ(state.Image[0x0100], 0x77);
}

TEST_F(S19Reader, HeaderAndEndOnlyGiveAnAllFFBuffer) {
    state.Image[0xF000] = 0x00;
    load("S00600004844521B\n\n\nS9030000FC\n");
    EXPECT_TRUE(sink.errors.empty());
    EXPECT_TRUE(state.FileLoaded);
    for (unsigned a = 0xEC00; a <= 0xFBFF; ++a) {
        ASSERT_EQ(state.Image[static_cast<std::uint16_t>(a)], 0xFF);
    }
}

TEST_F(S19Reader, LowerCaseDigitsAndCrLfLoadLikeTheUpperCaseForm) {
    load("S106EC00A1B2C3F7\nS104FFF6E620\n");
    const auto upper = state.Image.bytes();
    load("S106ec00a1b2c3f7\r\n\r\nS104fff6e620\r\n");
    EXPECT_TRUE(sink.errors.empty());
    EXPECT_EQ(state.Image.bytes(), upper);
    EXPECT_EQ(state.Image[0xEC02], 0xC3);
}

TEST_F(S19Reader, LowerCaseRecordMarkIsAFormatError) {
    load("S106EC00A1B2C3F7\ns9030000fc\n");
    EXPECT_EQ(sink.errors, std::vector<std::string>{"Format S19 File....Error"});
    EXPECT_EQ(state.Image[0xEC00], 0xA1);
}

TEST_F(S19Reader, LongerAddressRecordsAreSkippedWhole) {
    load("S2080000EC1122334455\nS3090000EC00AABBCCDD11\nS104EC0155B9\n");
    EXPECT_TRUE(sink.errors.empty());
    EXPECT_EQ(state.Image[0xEC00], 0xFF);
    EXPECT_EQ(state.Image[0xEC01], 0x55);
    EXPECT_EQ(state.Image[0x00EC], 0x00);
}

TEST_F(S19Reader, FormatErrorStopsButKeepsEarlierRecordsAndSetsFileLoaded) {
    // Not a record, cut short, a digit damaged (a NUL for the "C" of "CC"), a wrong checksum.
    const std::string badLines[] = {"garbage\n", "S106EC10AABB\n", " S104EC10CC33\n",
                                    std::string("S104EC10\0C33\n", 13), "S104EC10CC34\n"};
    for (const auto& bad : badLines) {
        SCOPED_TRACE(bad);
        ProgramState fresh;
        RecordingSink freshSink;
        const auto path = folder.writeText("bad.s19", "S104EC00AA65\n" + bad + "S104EC20BB34\n");
        OpenS19File(fresh, freshSink, path);
        EXPECT_EQ(freshSink.errors, std::vector<std::string>{"Format S19 File....Error"});
        EXPECT_TRUE(fresh.FileLoaded);
        EXPECT_EQ(fresh.Image[0xEC00], 0xAA);
        EXPECT_EQ(fresh.Image[0xEC10], 0xFF);  // a short line stores none of its bytes
        EXPECT_EQ(fresh.Image[0xEC20], 0xFF);  // nothing after the error is read
    }
}

TEST_F(S19Reader, UnopenablePathsReportAndChangeNothing) {
    const std::string paths[] = {folder.pathOf("absent.s19"), folder.path().string(),
                                 folder.pathOf("no/such/folder.s19")};
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        ProgramState untouched;
        untouched.SecurityCode = {1, 2, 3, 4, 5, 6, 7, 8};
        RecordingSink quiet;
        OpenS19File(untouched, quiet, path);
        EXPECT_EQ(quiet.errors, std::vector<std::string>{"Open File Error!!!"});
        EXPECT_FALSE(untouched.FileLoaded);
        EXPECT_EQ(untouched.Image.bytes(), ImageBuffer{}.bytes());
        EXPECT_EQ(untouched.SecurityCode, (SecurityBytes{1, 2, 3, 4, 5, 6, 7, 8}));
        EXPECT_TRUE(quiet.securityBoxes.empty());
    }
}

TEST_F(S19Reader, LoadFromBufferTakesTheFilesSecurityBytes) {
    load("S10BFFF6123456789ABCDEF0C7\n");
    const SecurityBytes expected{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    EXPECT_EQ(state.SecurityCode, expected);
    ASSERT_FALSE(sink.securityBoxes.empty());
    EXPECT_EQ(sink.securityBoxes.back().code, expected);
    EXPECT_FALSE(sink.securityBoxes.back().enabled);

    load("S104EC00AA65\n");  // does not cover $FFF6..$FFFD: the cleared $FF bytes show
    EXPECT_EQ(state.SecurityCode, kErasedSecurityBytes);
    EXPECT_EQ(sink.securityBoxes.back().code, kErasedSecurityBytes);
}

TEST_F(S19Reader, OtherSecurityOptionsIgnoreTheFilesSecurityBytes) {
    state.SecurityChoice = SecurityOption::UserDefine;
    state.SecurityCode = {1, 2, 3, 4, 5, 6, 7, 8};
    load("S10BFFF6123456789ABCDEF0C7\n");
    EXPECT_EQ(state.Image[0xFFF6], 0x12);
    EXPECT_EQ(state.SecurityCode, (SecurityBytes{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(sink.securityBoxes.empty());
}

TEST(FileNameWithoutFolders, StripsThroughTheLastSeparator) {
    EXPECT_EQ(FileNameWithoutFolders("/home/op/code.s19"), "code.s19");
    EXPECT_EQ(FileNameWithoutFolders("C:\\work\\code.S19"), "code.S19");
    EXPECT_EQ(FileNameWithoutFolders("mixed\\dir/and\\file.hex"), "file.hex");
    EXPECT_EQ(FileNameWithoutFolders("plain.rom"), "plain.rom");
    EXPECT_EQ(FileNameWithoutFolders("/trailing/"), "");
}

}  // namespace
}  // namespace tarvo
