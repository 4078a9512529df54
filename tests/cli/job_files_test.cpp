// The job's files as the command line checks and keeps them: a run uses what was checked, and
// reading a key from standard input ends at once on Ctrl-C.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "cli/job_file_rules.h"
#include "cli/job_files.h"
#include "cli/job_runner.h"
#include "cli/security_code_text.h"
#include "cli/text_panel.h"
#include "image/clear_buffer.h"
#include "image/device_choice.h"
#include "link/port_list_entries.h"
#include "operations/port_choice.h"
#include "operations/security_select.h"
#include "operations/start_up.h"
#include "simlink/simulated_target.h"
#include "tests/operations/s19_files.h"

namespace tarvo {
namespace {

using testing::Pattern;
using testing::S1Line;

TEST(CheckedJobFiles, AFileRewrittenAfterItsCheckRunsAsItWasChecked) {
    testing::TempFolder folder;
    const std::vector<std::uint8_t> checked = Pattern(0xEC00, 16);
    const std::string path = folder.write("app.s19", {S1Line(0xEC00, checked)});
    const ParseOutcome parsed =
        ParseCommandLine({"--port", "sim", "--device", "JK3", "program", path, "verify", path});
    ASSERT_TRUE(parsed.options) << parsed.error;

    std::ostringstream out, err;
    TextPanelSettings settings;
    settings.verbosity = Verbosity::Quiet;
    TextPanel panel(out, err, settings);
    ProgramState state;
    SelectDevice(state, 1);
    ExitCode failure = ExitCode::Success;
    const auto files = CheckJobFiles(*parsed.options, state.Device, panel, failure);
    ASSERT_TRUE(files) << err.str();

    // Between the check and the run the file is replaced, by other data and by a bad line.
    for (const std::string& rewritten :
         {S1Line(0xEC00, std::vector<std::uint8_t>(16, 0x00)), std::string("garbage")}) {
        folder.write("app.s19", {rewritten});
        SimulatedTarget target{sim::DeviceKind::JK3};
        ProgramState run;
        Session session{run, target.port(), target.pump(), panel};
        StartUp(session);
        SelectComportChange(session, kComDevices[0]);
        SelectDevice(run, 1);
        ClearBuffer(run, panel);
        const ExitCode code = RunCommands(
            parsed.options->commands, files->records, session, panel, out, [] { return false; },
            [] { return std::optional<std::string>(); });
        EXPECT_EQ(code, ExitCode::Success) << err.str();
        for (std::size_t i = 0; i < checked.size(); ++i) {
            ASSERT_EQ(target.chip().flash(static_cast<std::uint16_t>(0xEC00 + i)), checked[i])
                << rewritten << " " << i;
        }
        EXPECT_EQ(run.FileNameText, "app.s19");
    }
}

TEST(CheckedJobFiles, ACheckKeepsALargeFilesRecordsOutOfMemoryAndGivesThemBackInOrder) {
    KeptRecords kept;
    std::string error;
    ImageRecord record;
    record.kind = RecordKind::Data;
    record.data.assign(32, 0);
    const std::size_t records = 2 * KeptRecords::kBytesHeldInMemory / 35;
    for (std::size_t i = 0; i < records; ++i) {
        record.address = static_cast<std::uint16_t>(i * 32);
        record.data[0] = static_cast<std::uint8_t>(i);
        ASSERT_TRUE(kept.keep(record, error)) << error;
    }
    EXPECT_TRUE(kept.spilled());
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(kept.start());
        std::size_t i = 0;
        while (const auto next = kept.nextRecord()) {
            ASSERT_EQ(next->kind, RecordKind::Data);
            ASSERT_EQ(next->address, static_cast<std::uint16_t>(i * 32));
            ASSERT_EQ(next->count, 35);
            ASSERT_EQ(next->data[0], static_cast<std::uint8_t>(i));
            ++i;
        }
        EXPECT_EQ(i, records);
    }
}

// Standard input replaced by a pipe for the length of a test.
class PipedStandardInput {
public:
    PipedStandardInput() {
        EXPECT_EQ(::pipe(pipe_), 0);
        saved_ = ::dup(STDIN_FILENO);
        ::dup2(pipe_[0], STDIN_FILENO);
    }
    ~PipedStandardInput() {
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
        ::close(pipe_[0]);
        closeWriteEnd();
    }
    void write(const std::string& text) {
        EXPECT_EQ(::write(pipe_[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void closeWriteEnd() {
        if (pipe_[1] >= 0) {
            ::close(pipe_[1]);
            pipe_[1] = -1;
        }
    }

private:
    int pipe_[2] = {-1, -1};
    int saved_ = -1;
};

TEST(SecurityFileFromStandardInput, ReadsToTheEndOrStopsAtOnceWhenCtrlCCame) {
    int stop[2];
    ASSERT_EQ(::pipe(stop), 0);
    {
        PipedStandardInput input;
        input.write("# the board\n0102030405060708\n");
        input.closeWriteEnd();
        std::string error;
        bool stopped = false;
        EXPECT_EQ(ReadSecurityFile("-", error, stop[0], &stopped),
                  (SecurityBytes{1, 2, 3, 4, 5, 6, 7, 8}))
            << error;
        EXPECT_FALSE(stopped);
    }
    {
        // Half a code typed, the writer still there: only the stop ends the wait.
        PipedStandardInput input;
        input.write("01020304");
        ASSERT_EQ(::write(stop[1], "x", 1), 1);
        std::string error;
        bool stopped = false;
        EXPECT_FALSE(ReadSecurityFile("-", error, stop[0], &stopped));
        EXPECT_TRUE(stopped);
        EXPECT_EQ(error.find("0102"), std::string::npos) << error;
    }
    {
        // No end and no stop, only more than a key file may hold.
        PipedStandardInput input;
        std::string text;
        ReadOutcome outcome = ReadOutcome::Read;
        std::string error;
        input.write(std::string(4096, '#'));
        int empty[2];
        ASSERT_EQ(::pipe(empty), 0);
        outcome = ReadStream(STDIN_FILENO, 1000, empty[0], text, error);
        EXPECT_EQ(outcome, ReadOutcome::Failed);
        EXPECT_EQ(error, "more than 1000 bytes");
        ::close(empty[0]);
        ::close(empty[1]);
    }
    ::close(stop[0]);
    ::close(stop[1]);
}

}  // namespace
}  // namespace tarvo
