// A USB adapter's latency timer against a sysfs tree of the test's own: lowered to 1 ms where
// the file can be written, the operator told once what it costs where it cannot, and left alone
// where it is 1 ms already or there is none.

#include "link/latency_timer_tuner.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::TempFolder;

class LatencyTimerTest : public ::testing::Test {
protected:
    // ttyUSBn's latency_timer holding `milliseconds`, with the file mode `mode`.
    std::string adapter(const std::string& name, int milliseconds, fs::perms mode) {
        const fs::path folder = sysfs.path() / "bus/usb-serial/devices" / name;
        fs::create_directories(folder);
        const std::string file = (folder / "latency_timer").string();
        sysfs.writeText((folder / "latency_timer").lexically_relative(sysfs.path()),
                        std::to_string(milliseconds) + "\n");
        fs::permissions(file, mode);
        return file;
    }

    TempFolder sysfs;
    LatencyTimerTuner tuner{sysfs.path()};
};

TEST_F(LatencyTimerTest, ATimerAboveOneMillisecondIsSetToOneWhereItCanBeWritten) {
    const std::string file = adapter("ttyUSB0", 16, fs::perms(0644));
    EXPECT_EQ(tuner.lowerForDevice("/dev/ttyUSB0"), "");
    EXPECT_EQ(ReadWholeFile(file), "1\n");
}

TEST_F(LatencyTimerTest, OneMillisecondOrNoTimerAtAllIsLeftAlone) {
    const std::string file = adapter("ttyUSB1", 1, fs::perms(0644));
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
    const auto before = fs::last_write_time(file);
    EXPECT_EQ(tuner.lowerForDevice("/dev/ttyUSB1"), "");
    EXPECT_EQ(fs::last_write_time(file), before) << "written although it was 1 ms";
    EXPECT_EQ(tuner.lowerForDevice("/dev/ttyS0"), "");  // no usb-serial device
    EXPECT_EQ(tuner.lowerForDevice("/dev/pts/3"), "");  // a pseudo-terminal
}

TEST_F(LatencyTimerTest, ADeviceLinkLeadsToItsAdaptersTimer) {
    adapter("ttyUSB2", 16, fs::perms(0644));
    const fs::path dev = sysfs.path() / "dev";
    fs::create_directories(dev / "serial/by-id");
    sysfs.writeText("dev/ttyUSB2", "");
    fs::create_symlink("../../ttyUSB2", dev / "serial/by-id/usb-FTDI_A50285BI");
    EXPECT_EQ(tuner.timerFile((dev / "serial/by-id/usb-FTDI_A50285BI").string()),
              sysfs.path() / "bus/usb-serial/devices/ttyUSB2/latency_timer");
}

// The tuner's two answers for an adapter whose timer file is read-only, from a process that
// may not write it: root writes any file, so as root the check runs as nobody.
std::string AnswersWithoutWriteAccess(LatencyTimerTuner& tuner, const std::string& device) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return "pipe failed";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(2);
        }
        const std::string first = tuner.lowerForDevice(device);
        const std::string answers = first + "\n--\n" + tuner.lowerForDevice(device);
        const bool written = ::write(pipeFds[1], answers.data(), answers.size()) ==
                             static_cast<ssize_t>(answers.size());
        ::_exit(written ? 0 : 3);
    }
    ::close(pipeFds[1]);
    std::string answers;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        answers.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "the check failed to run";
    }
    return answers;
}

TEST_F(LatencyTimerTest, ATimerThatCannotBeWrittenIsToldOnceWithItsCostAndTheFix) {
    const std::string file = adapter("ttyUSB3", 16, fs::perms(0444));
    // Every folder on the way must be open to the process that does the check.
    for (fs::path folder = fs::path(file).parent_path(); folder != sysfs.path().parent_path();
         folder = folder.parent_path()) {
        fs::permissions(folder, fs::perms(0755));
    }

    const std::string answers = AnswersWithoutWriteAccess(tuner, "/dev/ttyUSB3");
    const std::size_t split = answers.find("\n--\n");
    ASSERT_NE(split, std::string::npos) << answers;
    const std::string first = answers.substr(0, split);
    EXPECT_NE(first.find("/dev/ttyUSB3"), std::string::npos) << first;
    EXPECT_NE(first.find("16 ms"), std::string::npos) << first;
    EXPECT_NE(first.find("a 68HC908JK3 Program from the buffer takes about 92 s at the FTDI "
                         "default of 16 ms instead of about 10 s"),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("99-tarvo-ftdi-latency.rules"), std::string::npos) << first;
    EXPECT_NE(first.find(file), std::string::npos) << first;
    EXPECT_EQ(answers.substr(split + 4), "") << "told a second time";
    EXPECT_EQ(ReadWholeFile(file), "16\n");
}

}  // namespace
}  // namespace tarvo
