#include "image/s19_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <random>
#include <string>

#include "image/clear_buffer.h"
#include "image/device_choice.h"
#include "image/hex_text.h"
#include "image/s19_reader.h"
#include "recording_sink.h"
#include "tests/support/temp_folder.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;
using test::RecordingSink;
using testing::ReadWholeFile;

std::string RepeatedText(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

ProgramState ClearedProgramState(int device) {
    ProgramState state;
    SelectDevice(state, device);
    RecordingSink sink;
    ClearBuffer(state, sink);
    return state;
}

void FillRandom(ProgramState& state, unsigned seed) {
    std::mt19937 random(seed);
    for (auto& byte : state.Image.bytes()) {
        byte = static_cast<std::uint8_t>(random());
    }
}

// Every S-record's bytes from the count to the checksum add up to $FF.
bool ChecksumHolds(const std::string& line) {
    unsigned sum = 0;
    for (std::size_t i = 2; i + 1 < line.size(); i += 2) {
        sum += HexStr2ToByte(line.substr(i, 2));
    }
    return (sum & 0xFF) == 0xFF;
}

TEST(S19Writer, ClearedJk3GivesTwoHundredFiftyNineDataLines) {
    const auto lines = S19Lines(ClearedProgramState(1));
    ASSERT_EQ(lines.size(), 260u);
    const std::string allFF = RepeatedText("FF", 16);
    EXPECT_EQ(lines.front(), "S113EC00" + allFF + "10");
    EXPECT_EQ(lines[255].substr(0, 8), "S113FBF0");
    EXPECT_EQ(lines[256].substr(0, 8), "S113FFD0");
    EXPECT_EQ(lines[257].substr(0, 8), "S113FFE0");
    EXPECT_EQ(lines[258].substr(0, 8), "S113FFF0");
    EXPECT_EQ(lines.back(), "S9030000FC");
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        ASSERT_EQ(lines[i].size(), 42u) << i;
        ASSERT_EQ(lines[i].substr(8, 32), allFF) << i;
        ASSERT_TRUE(ChecksumHolds(lines[i])) << lines[i];
    }
}

TEST(S19Writer, RecordsCarryTheBytesInUpperCaseWithTheirChecksum) {
    ProgramState state = ClearedProgramState(1);
    for (unsigned i = 0; i < 16; ++i) {
        state.Image[static_cast<std::uint16_t>(0xFFF0 + i)] = static_cast<std::uint8_t>(i);
        state.Image[static_cast<std::uint16_t>(0xEC10 + i)] = static_cast<std::uint8_t>(0xA0 + i);
    }
    const auto lines = S19Lines(state);
    EXPECT_EQ(lines[258], "S113FFF0000102030405060708090A0B0C0D0E0F85");
    EXPECT_EQ(lines[1], "S113EC10A0A1A2A3A4A5A6A7A8A9AAABACADAEAF78");

    FillRandom(state, 7);
    for (const auto& line : S19Lines(state)) {
        ASSERT_TRUE(ChecksumHolds(line)) << line;
    }
}

TEST(S19Writer, Jk1AfterAJk3FileSavesOnlyItsOwnRanges) {
    ProgramState state = ClearedProgramState(1);
    state.Image[0xEC00] = 0x12;
    SelectDevice(state, 0);
    const auto lines = S19Lines(state);
    ASSERT_EQ(lines.size(), 96u + 3u + 1u);
    EXPECT_EQ(lines.front().substr(0, 8), "S113F600");
    EXPECT_EQ(lines[96].substr(0, 8), "S113FFD0");
    EXPECT_EQ(state.Image[0xEC00], 0x12);  // still in the buffer, just not saved
}

class S19Save : public ::testing::Test {
protected:
    testing::TempFolder folder;
    ProgramState state = ClearedProgramState(1);
    RecordingSink sink;
};

TEST_F(S19Save, NewFileHoldsTheLinesWithoutAQuestion) {
    const auto path = folder.pathOf("out.s19");
    ASSERT_TRUE(SaveS19File(state, sink, path));
    EXPECT_TRUE(sink.questions.empty());
    EXPECT_TRUE(sink.errors.empty());
    std::string expected;
    for (const auto& line : S19Lines(state)) {
        expected += line + "\n";
    }
    EXPECT_EQ(ReadWholeFile(path), expected);
    EXPECT_EQ(testing::EntriesIn(folder.path()), 1u);
}

TEST_F(S19Save, SavedFileOpensToTheSameBytesInBothRanges) {
    FillRandom(state, 42);
    const auto path = folder.pathOf("round.s19");
    ASSERT_TRUE(SaveS19File(state, sink, path));
    ProgramState loaded;
    OpenS19File(loaded, sink, path);
    EXPECT_TRUE(sink.errors.empty());
    for (unsigned a = 0xEC00; a <= 0xFFFF; ++a) {
        const auto address = static_cast<std::uint16_t>(a);
        if (a <= 0xFBFF || a >= 0xFFD0) {
            ASSERT_EQ(loaded.Image[address], state.Image[address]) << a;
        }
    }
}

TEST_F(S19Save, AnsweringNoLeavesTheExistingFileUntouched) {
    const auto path = folder.writeText("keep.s19", "old contents\n");
    sink.answer = false;
    EXPECT_FALSE(SaveS19File(state, sink, path));
    EXPECT_EQ(sink.questions, std::vector<std::string>{"Do you want to overwrite?"});
    EXPECT_EQ(ReadWholeFile(path), "old contents\n");

    sink.answer = true;
    EXPECT_TRUE(SaveS19File(state, sink, path));
    EXPECT_EQ(ReadWholeFile(path).substr(0, 8), "S113EC00");
    EXPECT_EQ(testing::EntriesIn(folder.path()), 1u);
}

TEST_F(S19Save, ReplacingKeepsPermissionsAndSymbolicLinks) {
    const auto real = folder.writeText("real.s19", "old\n");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const auto link = folder.pathOf("link.s19");
    fs::create_symlink(real, link);
    ASSERT_TRUE(SaveS19File(state, sink, link));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(real).substr(0, 8), "S113EC00");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(S19Save, MissingFolderIsReportedWithTheReason) {
    const auto path = folder.pathOf("absent/out.s19");
    EXPECT_FALSE(SaveS19File(state, sink, path));
    EXPECT_EQ(sink.errors,
              std::vector<std::string>{"Cannot save \"" + path + "\": No such file or directory"});
}

TEST_F(S19Save, FolderInPlaceOfTheFileStaysAndIsReported) {
    const auto path = folder.pathOf("taken.s19");
    fs::create_directory(path);
    folder.writeText("taken.s19/inside", "x");
    EXPECT_FALSE(SaveS19File(state, sink, path));
    EXPECT_EQ(sink.errors,
              std::vector<std::string>{"Cannot save \"" + path + "\": Is a directory"});
    EXPECT_EQ(ReadWholeFile(folder.pathOf("taken.s19/inside")), "x");
    EXPECT_EQ(testing::EntriesIn(folder.path()), 1u);  // no temporary file left behind
}

// The process's file size limit makes the write fail after its first kilobyte, as a full disk
// would, while the old file is far smaller than the limit.
TEST_F(S19Save, WriteFailingHalfWayKeepsTheOldFile) {
    const auto path = folder.writeText("old.s19", "S104EC00AA00\nS9030000FC\n");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved19 = SaveS19File(state, sink, path);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved19);
    EXPECT_EQ(sink.errors,
              std::vector<std::string>{"Cannot save \"" + path + "\": File too large"});
    EXPECT_EQ(ReadWholeFile(path), "S104EC00AA00\nS9030000FC\n");
    EXPECT_EQ(testing::EntriesIn(folder.path()), 1u);
}

}  // namespace
}  // namespace tarvo
