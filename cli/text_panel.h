#pragma once
// The operator panel as text, for the command line: status texts as lines on standard output,
// the gauge on standard error (a redrawn bar on a terminal, a few plain lines otherwise),
// error boxes and notices on standard error. Nobody sits at the keyboard, so questions are answered
// here: the stop question by whether Ctrl-C was pressed, the overwrite question by --force.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "cli/command_line.h"
#include "cli/progress_text.h"
#include "operations/operator_panel.h"

namespace tarvo {

class JobRecord;

struct TextPanelSettings {
    Verbosity verbosity = Verbosity::Normal;
    bool progressBar = false;     // standard error is a terminal
    bool overwriteFiles = false;  // --force
    std::function<bool()> stopPressed = [] { return false; };
    std::function<double()> clockSeconds;  // monotonic; steady_clock when empty
    JobRecord* record = nullptr;           // told every status, gauge step and message
};

class TextPanel : public OperatorPanel {
public:
    TextPanel(std::ostream& out, std::ostream& err, TextPanelSettings settings);

    void setStatus(const std::string& text) override;
    void setGauge(int minimum, int maximum, int position) override;
    void setCaptionColour(Button button, CaptionColour colour) override;
    void lockForRun() override;
    void unlockAfterRun() override;
    void setFileNameBox(const std::string& text) override;
    void notice(const std::string& text) override;
    void errorBox(const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    void showSecurityBoxes(const SecurityBytes& code, bool enabled) override;

    // The job's own lines, beside the operations' texts: info is left out under --quiet,
    // detail shows only under --verbose, error always shows (as do notices).
    void info(const std::string& text);
    void detail(const std::string& text) override;
    void error(const std::string& text);

    // Takes the bar off the terminal line, so what follows starts on a clean line.
    void endProgress();

    // The latest status text and the one before it, shown or not (--quiet): what a failed
    // run ended with and the step it was at, for the job's own word on the failure.
    const std::string& lastStatus() const { return lastStatus_; }
    const std::string& statusBeforeLast() const { return statusBeforeLast_; }

    // Why standard output could not be written (a full disk, a closed pipe), once a status
    // line failed; nothing while every line went out.
    const std::optional<std::string>& outputFailure() const { return outputFailure_; }

    // The job's record (--json, --verbose's step figures), if it keeps one.
    JobRecord* record() const { return settings_.record; }

private:
    void line(std::ostream& stream, const std::string& text);
    double now() const;

    std::ostream& out_;
    std::ostream& err_;
    TextPanelSettings settings_;

    GaugeReading gauge_{};
    double gaugeStart_ = 0;
    bool barShown_ = false;
    int drawnPercent_ = -1;
    double drawnAt_ = 0;
    int loggedQuarter_ = 0;
    std::optional<std::string> outputFailure_;
    std::string lastStatus_;
    std::string statusBeforeLast_;
};

}  // namespace tarvo
