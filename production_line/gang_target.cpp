#include "production_line/gang_target.h"

#include <chrono>

#include "cli/board_record.h"
#include "cli/stop_signal.h"
#include "cli/target_connection.h"
#include "cli/target_job.h"
#include "cli/text_panel.h"
#include "platform/terminal.h"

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

// The board's text panel on its prefixed streams, behind its operator panel.
class PrefixedBoardPanel final : public LineBoardPanel {
public:
    PrefixedBoardPanel(const CliOptions& options, GangConsole& console, std::size_t index)
        : out_(console.targetOut(index)),
          text_(out_, console.targetErr(index), JobPanelSettings(options, false)),
          panel_(text_, console, index,
                 IsTerminal(StandardStream::Error) && options.verbosity != Verbosity::Quiet) {}

    BoardOutput output() override {
        return {panel_, text_, out_, out_, [this] { return panel_.lastText(); }};
    }

private:
    std::ostream& out_;
    TextPanel text_;
    GangTargetPanel panel_;
};

}  // namespace

std::unique_ptr<LineBoardPanel> MakeLineBoardPanel(const CliOptions& options, GangConsole& console,
                                                   std::size_t index) {
    return std::make_unique<PrefixedBoardPanel>(options, console, index);
}

}  // namespace tarvo
