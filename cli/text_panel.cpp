#include "cli/text_panel.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ostream>
#include <utility>

#include "cli/job_record.h"
#include "image/s19_writer.h"
#include "operations/session.h"

namespace tarvo {

namespace {

constexpr const char* kPrefix = "tarvo-cli: ";
constexpr int kBarWidth = 30;
// A terminal is redrawn on every new percent, and at least this often for the rate.
constexpr double kRedrawSeconds = 0.1;
// Short phases (the security code, loading a routine) last a fraction of a second at most and
// their status lines already mark them; only the long byte phases get plain progress lines.
constexpr int kMinStepsForPlainLines = 100;

const char* CaptionColourName(CaptionColour colour) {
    switch (colour) {
        case CaptionColour::Black:
            return "black";
        case CaptionColour::Red:
            return "red";
        case CaptionColour::Lime:
            return "lime";
    }
    return "?";
}

const char* ButtonName(Button button) {
    switch (button) {
        case Button::Erase:
            return "Erase";
        case Button::Blank:
            return "Blank";
        case Button::Program:
            return "Program";
        case Button::Verify:
            return "Verify";
        case Button::Read:
            return "Read";
        case Button::PowerOff:
            return "Power OFF";
    }
    return "?";
}

}  // namespace

TextPanel::TextPanel(std::ostream& out, std::ostream& err, TextPanelSettings settings)
    : out_(out), err_(err), settings_(std::move(settings)) {}

double TextPanel::now() const {
    if (settings_.clockSeconds) {
        return settings_.clockSeconds();
    }
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void TextPanel::endProgress() {
    if (barShown_) {
        err_ << "\r\033[K" << std::flush;
        barShown_ = false;
    }
}

void TextPanel::line(std::ostream& stream, const std::string& text) {
    endProgress();
    stream << text << '\n' << std::flush;
    if (!stream && &stream == &out_ && !outputFailure_) {
        outputFailure_ = std::string("standard output cannot be written: ") + std::strerror(errno);
    }
}

void TextPanel::setStatus(const std::string& text) {
    statusBeforeLast_ = std::move(lastStatus_);
    lastStatus_ = text;
    if (settings_.record != nullptr) {
        settings_.record->status(text);
    }
    if (settings_.verbosity != Verbosity::Quiet) {
        line(out_, text);
    }
}

void TextPanel::setGauge(int minimum, int maximum, int position) {
    const bool restarted = minimum != gauge_.minimum || maximum != gauge_.maximum ||
                           position < gauge_.position || position == minimum;
    if (restarted) {
        gaugeStart_ = now();
        drawnPercent_ = -1;
        loggedQuarter_ = 0;
    }
    gauge_ = GaugeReading{minimum, maximum, position, now() - gaugeStart_};
    if (settings_.record != nullptr) {
        settings_.record->gauge(minimum, maximum, position);
    }
    if (settings_.verbosity == Verbosity::Quiet || position == minimum) {
        return;
    }

    const int percent = GaugePercent(gauge_);
    if (settings_.progressBar) {
        const double at = now();
        if (percent != drawnPercent_ || at - drawnAt_ >= kRedrawSeconds) {
            err_ << '\r' << ProgressBarText(gauge_, kBarWidth) << "\033[K" << std::flush;
            barShown_ = true;
            drawnPercent_ = percent;
            drawnAt_ = at;
        }
        return;
    }
    if (maximum - minimum < kMinStepsForPlainLines) {
        return;
    }
    const int quarter = percent / 25;
    if (quarter > loggedQuarter_) {
        loggedQuarter_ = quarter;
        line(err_, ProgressLineText(gauge_));
    }
}

void TextPanel::setCaptionColour(Button button, CaptionColour colour) {
    // The captions carry each command's outcome in the window; here the status lines and the
    // exit code do, so only --verbose shows them.
    if (colour != CaptionColour::Black) {
        detail(std::string(ButtonName(button)) + ": " + CaptionColourName(colour));
    }
}

void TextPanel::lockForRun() {
    detail("Run start: target power cycle");
}

void TextPanel::unlockAfterRun() {
    detail("Run end: target unpowered");
}

void TextPanel::setFileNameBox(const std::string& text) {
    if (!text.empty()) {
        detail("File: " + text);
    }
}

void TextPanel::notice(const std::string& text) {
    // Notices warn (bytes a file holds that will not be programmed, a port that cannot switch
    // the target's power): --quiet keeps them.
    if (settings_.record != nullptr) {
        settings_.record->message("warning", text);
    }
    line(err_, kPrefix + text);
}

void TextPanel::errorBox(const std::string& text) {
    error(text);
}

bool TextPanel::askYesNo(const std::string& text) {
    bool yes = false;
    std::string why;
    if (text == kStopQuestionText) {
        yes = settings_.stopPressed();
        why = yes ? " (Ctrl-C)" : "";
    } else if (text == kOverwriteQuestion) {
        yes = settings_.overwriteFiles;
        why = yes ? " (--force)" : " (give --force to replace the file)";
    }
    detail(text + (yes ? " Yes" : " No") + why);
    return yes;
}

void TextPanel::showSecurityBoxes(const SecurityBytes&, bool enabled) {
    // The code itself is a secret: never printed, not even here.
    detail(std::string("Security code: ") + (enabled ? "user defined" : "set") + " (not shown)");
}

void TextPanel::info(const std::string& text) {
    if (settings_.record != nullptr) {
        settings_.record->message("info", text);
    }
    if (settings_.verbosity != Verbosity::Quiet) {
        line(out_, text);
    }
}

void TextPanel::detail(const std::string& text) {
    if (settings_.verbosity == Verbosity::Verbose) {
        line(out_, text);
    }
}

void TextPanel::error(const std::string& text) {
    if (settings_.record != nullptr) {
        settings_.record->message("error", text);
    }
    line(err_, kPrefix + text);
}

}  // namespace tarvo
