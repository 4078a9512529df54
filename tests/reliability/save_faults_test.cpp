// Saves that cannot be completed: the disk full half-way, a folder that refuses a new file, a
// read-only file system, a flush to the disk that fails, a rename that is refused, the folder
// gone. Each says why, and any file already there keeps every byte it had.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "image/clear_buffer.h"
#include "image/device_choice.h"
#include "image/s19_writer.h"
#include "tests/link/recording_panel.h"
#include "tests/operations/s19_files.h"
#include "tests/reliability/os_call_faults.h"

namespace tarvo::reliability {
namespace {

namespace fs = std::filesystem;

const std::string kOldContents = "S104EC00AA00\nS9030000FC\n";

std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

struct SaveFault {
    const char* name;
    OsCall call;
    int error;
    long bytesAllowed;
};

// A failing row prints its name rather than its bytes.
void PrintTo(const SaveFault& row, std::ostream* out) {
    *out << row.name;
}

class SaveFaultTest : public ::testing::TestWithParam<SaveFault> {
protected:
    SaveFaultTest() {
        SelectDevice(state_, 1);
        ClearBuffer(state_, panel_);
        panel_.forget();
        folder_ = fs::path(files_.pathOf(""));
    }

    ProgramState state_;
    testing::RecordingPanel panel_;
    testing::TempFolder files_;
    fs::path folder_;
};

TEST_P(SaveFaultTest, SaysWhyAndLeavesTheOldFileWhole) {
    const SaveFault& fault = GetParam();
    const std::string path = (folder_ / "image.s19").string();
    std::ofstream(path, std::ios::binary) << kOldContents;
    panel_.answerNext({true});  // overwrite it

    bool saved = true;
    int failures = 0;
    {
        OsCallFault failing(fault.call, fault.error, folder_.string(), fault.bytesAllowed);
        saved = SaveS19File(state_, panel_, path);
        failures = failing.failures();
    }

    EXPECT_GT(failures, 0) << "the fault never struck";
    EXPECT_FALSE(saved);
    EXPECT_EQ(panel_.errorTexts(), std::vector<std::string>{"Cannot save \"" + path +
                                                            "\": " + std::strerror(fault.error)});
    EXPECT_EQ(testing::ReadWholeFile(path), kOldContents);
    EXPECT_EQ(Entries(folder_), std::vector<std::string>{"image.s19"}) << "a stray file was left";
}

TEST_P(SaveFaultTest, LeavesNothingWhereThereWasNothing) {
    const SaveFault& fault = GetParam();
    const std::string path = (folder_ / "new.s19").string();
    OsCallFault failing(fault.call, fault.error, folder_.string(), fault.bytesAllowed);
    EXPECT_FALSE(SaveS19File(state_, panel_, path));
    EXPECT_TRUE(panel_.questions.empty());
    EXPECT_EQ(panel_.errorTexts().size(), 1u);
    EXPECT_TRUE(Entries(folder_).empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, SaveFaultTest,
                         ::testing::Values(SaveFault{"DiskFullHalfWay", OsCall::Write, ENOSPC,
                                                     4096},
                                           SaveFault{"NoPermission", OsCall::Open, EACCES, 0},
                                           SaveFault{"ReadOnlyFileSystem", OsCall::Open, EROFS, 0},
                                           SaveFault{"FlushFails", OsCall::Fsync, EIO, 0},
                                           SaveFault{"RenameRefused", OsCall::Rename, EBUSY, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The folder the operator chose went away before the save.
TEST(SaveWithoutInjectionTest, TheFolderGoneSaysSoAndCreatesNothing) {
    testing::TempFolder files;
    const fs::path parent(files.pathOf(""));
    const fs::path folder = parent / "gone";
    fs::create_directory(folder);
    fs::remove(folder);
    ProgramState state;
    testing::RecordingPanel panel;
    const std::string path = (folder / "image.s19").string();
    EXPECT_FALSE(SaveS19File(state, panel, path));
    EXPECT_EQ(panel.errorTexts(),
              std::vector<std::string>{"Cannot save \"" + path + "\": No such file or directory"});
    EXPECT_TRUE(Entries(parent).empty());
}

// The system itself refusing: a folder without write permission. Root may write anywhere, so
// run as root this leaves the refusal to the injected one above.
TEST(SaveWithoutInjectionTest, AFolderWithoutWritePermissionKeepsItsFile) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into any folder";
    }
    testing::TempFolder files;
    const fs::path folder(files.pathOf(""));
    const std::string path = (folder / "image.s19").string();
    std::ofstream(path, std::ios::binary) << kOldContents;
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    ProgramState state;
    testing::RecordingPanel panel;
    panel.answerNext({true});
    const bool saved = SaveS19File(state, panel, path);
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_FALSE(saved);
    EXPECT_EQ(panel.errorTexts(),
              std::vector<std::string>{"Cannot save \"" + path + "\": Permission denied"});
    EXPECT_EQ(testing::ReadWholeFile(path), kOldContents);
}

}  // namespace
}  // namespace tarvo::reliability
