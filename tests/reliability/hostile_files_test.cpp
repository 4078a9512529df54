// Files no one should hand the programmer, handed to it: empty, binary, with NUL bytes, with
// damaged digits or a wrong checksum, with a 10 MB line, with CR LF and with bare CR line ends,
// missing, a folder, unreadable, and one with a name in letters beyond ASCII. Opening, programming
// and verifying each must end with its report, never crash or hang, and never program a byte the
// file did not hold.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <map>

#include "image/device_choice.h"
#include "image/s19_line.h"
#include "image/s19_reader.h"
#include "operations/device_ranges.h"
#include "tests/operations/operation_bench.h"
#include "tests/reliability/os_call_faults.h"

namespace tarvo::reliability {
namespace {

using testing::Pattern;
using testing::S1Line;
using testing::TempFolder;
using Bytes = std::map<std::uint16_t, std::uint8_t>;

const std::string kOpenError = "Open File Error!!!";
const std::string kFormatError = "Format S19 File....Error";

// Two records: the sixteen bytes at $EC00 and the eight at $FFF0 (the vectors).
const std::string kFirst = S1Line(0xEC00, Pattern(0xEC00, 16));
const std::string kSecond = S1Line(0xFFF0, Pattern(0xFFF0, 4));

Bytes BytesOf(std::uint16_t address, const std::vector<std::uint8_t>& data) {
    Bytes bytes;
    for (std::size_t i = 0; i < data.size(); ++i) {
        bytes[static_cast<std::uint16_t>(address + i)] = data[i];
    }
    return bytes;
}

Bytes Both() {
    Bytes bytes = BytesOf(0xEC00, Pattern(0xEC00, 16));
    bytes.merge(BytesOf(0xFFF0, Pattern(0xFFF0, 4)));
    return bytes;
}

struct HostileFile {
    const char* name;
    // Makes the file; returns its path.
    std::function<std::string(const TempFolder&)> make;
    std::vector<std::string> openBoxes;  // opening it with the File menu
    Bytes holds;                         // what it loads and programs
    RunResult program;
    RunResult verify;
};

// A failing row prints its name rather than its bytes.
void PrintTo(const HostileFile& row, std::ostream* out) {
    *out << row.name;
}

std::vector<HostileFile> HostileFiles() {
    const std::vector<std::string> none;
    return {
        {"Empty",
         [](auto& f) { return f.writeText("empty.s19", ""); },
         none,
         {},
         RunResult::Success,
         RunResult::Success},
        {"BinaryJunk",
         [](auto& f) {
             std::string junk =
                 "\x7F"
                 "ELF\x02\x01\x01";
             for (int i = 0; i < 4096; ++i) {
                 junk += static_cast<char>((i * 7919) % 251);
             }
             return f.writeText("junk.s19", junk);
         },
         {kFormatError},
         {},
         RunResult::FileError,
         RunResult::FileError},
        {"NulBytes",
         [](auto& f) {
             // NULs after a record's checksum are past what is read; a line of them is no
             // record and stops the reading there.
             return f.writeText("nul.s19", kFirst + std::string("\0\0", 2) + "\n" +
                                               std::string("\0\0\0", 3) + "\n" + kSecond + "\n");
         },
         {kFormatError},
         BytesOf(0xEC00, Pattern(0xEC00, 16)),
         RunResult::FileError,
         RunResult::FileError},
        {"NulInADigit",
         [](auto& f) {
             // The NUL stands for the "1" of "11": read as 0, it would program $01.
             std::string damaged = S1Line(0xFFF0, {0x11, 0x22});
             damaged[8] = '\0';
             return f.writeText("nuldigit.s19", kFirst + "\n" + damaged + "\n" + kSecond + "\n");
         },
         {kFormatError},
         BytesOf(0xEC00, Pattern(0xEC00, 16)),
         RunResult::FileError,
         RunResult::FileError},
        {"LettersForDigits",
         [](auto& f) {
             return f.writeText("zz.s19", "S113EC00" + std::string(32, 'Z') + "00\n" + kSecond);
         },
         {kFormatError},
         {},
         RunResult::FileError,
         RunResult::FileError},
        {"WrongChecksum",
         [](auto& f) {
             std::string damaged = kSecond;
             damaged[9] = damaged[9] == '0' ? '1' : '0';  // one data digit, checksum kept
             return f.writeText("sum.s19", kFirst + "\n" + damaged + "\n");
         },
         {kFormatError},
         BytesOf(0xEC00, Pattern(0xEC00, 16)),
         RunResult::FileError,
         RunResult::FileError},
        {"TenMegabyteLine",
         [](auto& f) {
             return f.writeText(
                 "long.s19", kFirst + std::string(10 * 1024 * 1024, 'F') + "\n" + kSecond + "\n");
         },
         none, Both(), RunResult::Success, RunResult::Success},
        {"CrLfLineEnds",
         [](auto& f) { return f.writeText("crlf.s19", kFirst + "\r\n\r\n" + kSecond + "\r\n"); },
         none, Both(), RunResult::Success, RunResult::Success},
        {"BareCrLineEnds",
         [](auto& f) { return f.writeText("cr.s19", kFirst + "\r" + kSecond + "\rS9030000FC\r"); },
         none, Both(), RunResult::Success, RunResult::Success},
        {"Missing",
         [](auto& f) { return f.pathOf("missing.s19"); },
         {kOpenError},
         {},
         RunResult::FileError,
         RunResult::FileError},
        {"Folder",
         [](auto& f) {
             const std::string path = f.pathOf("folder.s19");
             std::filesystem::create_directory(path);
             return path;
         },
         {kOpenError},
         {},
         RunResult::FileError,
         RunResult::FileError},
        {"NamedPipe",
         [](auto& f) {
             // Opening a pipe for reading waits for a writer that never comes.
             const std::string path = f.pathOf("pipe.s19");
             ::mkfifo(path.c_str(), 0600);
             return path;
         },
         {kOpenError},
         {},
         RunResult::FileError,
         RunResult::FileError},
        {"NonAsciiName",
         [](auto& f) { return f.writeText("prøve-ÆØÅ-файл-試験.s19", kFirst + "\n" + kSecond); },
         none, Both(), RunResult::Success, RunResult::Success},
    };
}

std::array<std::uint8_t, 0x10000> ChipFlash(testing::OperationBench& bench) {
    std::array<std::uint8_t, 0x10000> flash{};
    for (std::size_t a = 0; a < flash.size(); ++a) {
        flash[a] = bench.target.chip().flash(static_cast<std::uint16_t>(a));
    }
    return flash;
}

class HostileFileTest : public ::testing::TestWithParam<HostileFile> {
protected:
    TempFolder folder_;
};

TEST_P(HostileFileTest, OpensWithItsMessagesAndLoadsOnlyWhatItHolds) {
    const HostileFile& file = GetParam();
    const std::string path = file.make(folder_);
    ProgramState state;
    SelectDevice(state, 1);
    state.Image.bytes().fill(0x5A);
    testing::RecordingPanel panel;
    OpenS19File(state, panel, path);

    EXPECT_EQ(panel.errorTexts(), file.openBoxes);
    const bool opened = file.openBoxes != std::vector<std::string>{kOpenError};
    EXPECT_EQ(state.FileLoaded, opened);
    for (unsigned a = 0; a < ImageBuffer::kSize; ++a) {
        const auto address = static_cast<std::uint16_t>(a);
        std::uint8_t expected = 0x5A;
        if (const auto held = file.holds.find(address); held != file.holds.end()) {
            expected = held->second;
        } else if (opened && InDeviceRanges(state.Device, address)) {
            expected = 0xFF;
        }
        ASSERT_EQ(state.Image[address], expected) << "at $" << HexWordToStr4(address);
    }
    EXPECT_EQ(FileNameWithoutFolders(path), path.substr(folder_.pathOf("").size()));
}

// As after an earlier Open of the path: Program and Verify take it from the file.
TEST_P(HostileFileTest, ProgramsOnlyItsBytesAndVerifiesThem) {
    const HostileFile& file = GetParam();
    const std::string path = file.make(folder_);
    testing::OperationBench bench(sim::DeviceKind::JK3);
    bench.state.FileLoaded = true;
    bench.state.FilePath = path;
    bench.state.FileNameText = FileNameWithoutFolders(path);

    EXPECT_EQ(ProgramDeviceClick(bench.session), file.program);
    bench.expectOneRunEnd();
    const auto flash = ChipFlash(bench);
    for (unsigned a = 0; a < flash.size(); ++a) {
        const auto held = file.holds.find(static_cast<std::uint16_t>(a));
        ASSERT_EQ(flash[a], held == file.holds.end() ? 0xFF : held->second)
            << "the chip holds a byte the file did not at $"
            << HexWordToStr4(static_cast<std::uint16_t>(a));
    }
    if (file.program == RunResult::Success) {
        EXPECT_EQ(bench.panel.lastStatus(), "Device Program Complete...");
        EXPECT_TRUE(bench.panel.errorTexts().empty());
    } else {
        // The opening's reading of the file and the walk each say what is wrong.
        const std::string box = file.openBoxes.front();
        EXPECT_EQ(bench.panel.errorTexts(), (std::vector<std::string>{box, box}));
        EXPECT_EQ(bench.panel.lastStatus(),
                  "Programming Device From File \"" + bench.state.FileNameText + "\"");
    }

    bench.panel.forget();
    EXPECT_EQ(VerifyDeviceClick(bench.session), file.verify);
    bench.expectOneRunEnd();
    EXPECT_TRUE(ChipFlash(bench) == flash);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFileTest, ::testing::ValuesIn(HostileFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that opens but cannot be read (no permission where the system checks at reading, a
// failing disk): as unreadable as one that does not open, and never an empty file.
TEST(UnreadableFileTest, IsAnOpenFileErrorEverywhere) {
    TempFolder folder;
    const std::string path = folder.writeText("unreadable.s19", kFirst + "\n" + kSecond + "\n");
    OsCallFault unreadable(OsCall::Read, EACCES, path);

    ProgramState state;
    state.Image.bytes().fill(0x5A);
    testing::RecordingPanel panel;
    OpenS19File(state, panel, path);
    EXPECT_EQ(panel.errorTexts(), std::vector<std::string>{kOpenError});
    EXPECT_FALSE(state.FileLoaded);
    EXPECT_EQ(state.Image[0xEC00], 0x5A);

    testing::OperationBench bench(sim::DeviceKind::JK3);
    bench.state.FileLoaded = true;
    bench.state.FilePath = path;
    bench.state.FileNameText = "unreadable.s19";
    EXPECT_EQ(ProgramDeviceClick(bench.session), RunResult::FileError);
    EXPECT_EQ(bench.panel.errorTexts(), (std::vector<std::string>{kOpenError, kOpenError}));
    EXPECT_TRUE(bench.programBlocks().empty());
    bench.expectOneRunEnd();
    bench.panel.forget();
    EXPECT_EQ(VerifyDeviceClick(bench.session), RunResult::FileError);
    EXPECT_TRUE(bench.rangeRequests().empty());
    EXPECT_GT(unreadable.failures(), 0);
}

// A read that fails half-way through the file must not pass for its end: the walk stops there
// as at a bad line, with everything before it programmed and nothing after.
TEST(UnreadableFileTest, AReadFailingHalfWayStopsTheWalk) {
    TempFolder folder;
    // Far more than the reader takes from the disk at once.
    std::vector<std::string> lines;
    for (unsigned i = 0; i < 2048; ++i) {
        const auto address = static_cast<std::uint16_t>(0xEC00 + i % 256 * 16);
        lines.push_back(S1Line(address, Pattern(address, 16)));
    }
    const std::string path = folder.write("failing.s19", lines);
    testing::OperationBench bench(sim::DeviceKind::JK3);
    bench.openFile(path);
    ASSERT_TRUE(bench.state.FileLoaded);
    // The disk fails a while after the walk has begun.
    std::unique_ptr<OsCallFault> failing;
    bench.panel.onStatus = [&](const std::string& text) {
        if (text.rfind("Programming Device From File", 0) == 0) {
            bench.target.at(bench.target.now() + std::chrono::milliseconds(300), [&] {
                failing = std::make_unique<OsCallFault>(OsCall::Read, EIO, path);
            });
        }
    };
    EXPECT_EQ(ProgramDeviceClick(bench.session), RunResult::FileError);
    ASSERT_TRUE(failing);
    EXPECT_GT(failing->failures(), 0);
    EXPECT_EQ(bench.panel.errorTexts(), std::vector<std::string>{kFormatError});
    const auto blocks = bench.programBlocks();
    EXPECT_GT(blocks.size(), 0u);
    EXPECT_LT(blocks.size(), lines.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const ImageRecord record = ParseS19Line(lines[i]);
        ASSERT_EQ(blocks[i].first, record.address);
        ASSERT_EQ(blocks[i].data, record.data);
    }
    bench.expectOneRunEnd();
}

}  // namespace
}  // namespace tarvo::reliability
