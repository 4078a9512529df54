#include "production_line/gang_target.h"

#include <chrono>

#include "cli/stop_signal.h"
#include "cli/target_connection.h"
#include "cli/target_job.h"
#include "cli/text_panel.h"
#include "image/hex_text.h"
#include "link/stop_on_signal_pump.h"
#include "platform/terminal.h"
#include "production_line/board_record.h"

namespace tarvo {

namespace {

// The operator panel of one target: its texts go to the target's prefixed lines through the
// text panel; the last status or error text is kept as the target's result; the gauge goes to
// the console's board when there is one, else to the text panel's plain progress lines.
class GangTargetPanel : public OperatorPanel {
public:
    GangTargetPanel(TextPanel& text, GangConsole& console, std::size_t index, bool board)
        : text_(text), console_(console), index_(index), board_(board) {}

    const std::string& lastText() const { return lastText_; }

    void setStatus(const std::string& status) override {
        lastText_ = status;
        console_.boardStatus(index_, status);
        text_.setStatus(status);
    }
    void setGauge(int minimum, int maximum, int position) override {
        if (!board_) {
            text_.setGauge(minimum, maximum, position);
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (minimum != gauge_.minimum || maximum != gauge_.maximum || position < gauge_.position ||
            position == minimum) {
            gaugeStart_ = now;
        }
        gauge_ = GaugeReading{minimum, maximum, position,
                              std::chrono::duration<double>(now - gaugeStart_).count()};
        if (position != minimum) {
            console_.boardGauge(index_, gauge_);
        }
    }
    void setCaptionColour(Button button, CaptionColour colour) override {
        text_.setCaptionColour(button, colour);
    }
    void lockForRun() override { text_.lockForRun(); }
    void unlockAfterRun() override {
        console_.boardGaugeDone(index_);
        text_.unlockAfterRun();
    }
    void setFileNameBox(const std::string& name) override { text_.setFileNameBox(name); }
    void notice(const std::string& notice) override { text_.notice(notice); }
    void errorBox(const std::string& error) override {
        lastText_ = error;
        console_.boardStatus(index_, error);
        text_.errorBox(error);
    }
    bool askYesNo(const std::string& question) override { return text_.askYesNo(question); }
    void showSecurityBoxes(const SecurityBytes& code, bool enabled) override {
        text_.showSecurityBoxes(code, enabled);
    }

private:
    TextPanel& text_;
    GangConsole& console_;
    std::size_t index_;
    bool board_;
    GaugeReading gauge_{};
    std::chrono::steady_clock::time_point gaugeStart_{};
    std::string lastText_;
};

}  // namespace

GangTargetResult RunGangTarget(const CliOptions& options, const CheckedJobFiles& files,
                               const GangTarget& target, GangConsole& console) {
    GangTargetResult result;
    result.startedUtc = UtcTimeNow();
    const auto started = std::chrono::steady_clock::now();
    std::ostream& out = console.targetOut(target.index);
    std::ostream& err = console.targetErr(target.index);

    TextPanel text(out, err, JobPanelSettings(options, false));
    const bool board = IsTerminal(StandardStream::Error) && options.verbosity != Verbosity::Quiet;
    GangTargetPanel panel(text, console, target.index, board);

    auto state = std::make_unique<ProgramState>();
    ChooseJobDevice(options, *state);
    const auto finish = [&](ExitCode code) {
        result.code = code;
        result.resultText = panel.lastText();
        result.imageCrc = DeviceRangesCrc32(state->Image, state->Device);
        result.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return result;
    };
    if (target.serialSpec && target.serialNumber) {
        text.info("Serial number " + std::to_string(*target.serialNumber) + " at $" +
                  HexWordToStr4(target.serialSpec->address) + "..$" +
                  HexWordToStr4(target.serialSpec->lastAddress()));
    }
    if (!target.portError.empty()) {
        panel.errorBox(target.portError);
        return finish(ExitCode::Port);
    }

    std::unique_ptr<TargetConnection> connection =
        target.simulated ? MakeSimulatedConnection(options, files.simImage, panel)
                         : MakeSerialConnection(target.devicePath);
    StopOnSignalPump pump(connection->pump(), &StopSignal::raised);
    Session session{*state, connection->port(), pump, panel};
    pump.attach(session);
    // Program and Verify from the image take the board's number there; from a file they have
    // it in the target's own records.
    const BeforeCommand writeSerialNumber = [&target, &session](const JobCommand& command) {
        const bool takesNumber =
            command.kind == CommandKind::Program || command.kind == CommandKind::Verify;
        if (takesNumber && target.serialSpec && target.serialNumber) {
            WriteSerialNumber(session.state.Image, *target.serialSpec, *target.serialNumber);
        }
    };
    const std::optional<ExitCode> code =
        RunJobOnTarget({options, files, target.records, [&text] { return text.outputFailure(); },
                        writeSerialNumber},
                       session, *connection, text, out);
    if (!code) {
        return finish(StopSignal::raised() ? ExitCode::Stopped : ExitCode::Port);
    }
    return finish(*code);
}

}  // namespace tarvo
