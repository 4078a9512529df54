#include "cli/job_record.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <regex>

#include "cli/exit_code.h"
#include "cli/job_file_rules.h"
#include "cli/json_line.h"
#include "cli/text_panel.h"

namespace tarvo {

namespace {

// As the panel's plain progress lines: short phases (the security code, loading a routine)
// are marked by their status lines, only the long byte phases report progress.
constexpr int kMinStepsForProgress = 100;

// `value` to `decimals` places, so that the line shows 4.545 rather than 4.5449999.
double Rounded(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

std::string CommandText(const JobCommand& command) {
    return std::string(CommandName(command.kind)) +
           (command.file.empty() ? "" : " " + ShownFileName(command.file));
}

std::string_view MeaningOf(int exitCode) {
    for (const ExitCodeMeaning& entry : ExitCodeTable()) {
        if (ToInt(entry.code) == exitCode) {
            return entry.meaning;
        }
    }
    return {};
}

}  // namespace

std::vector<std::string> AddressesNamed(const std::string& text) {
    static const std::regex kAddress(R"(\$[0-9A-Fa-f]{4}(?![0-9A-Fa-f]))");
    std::vector<std::string> addresses;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kAddress);
         it != std::sregex_iterator(); ++it) {
        if (std::find(addresses.begin(), addresses.end(), it->str()) == addresses.end()) {
            addresses.push_back(it->str());
        }
    }
    return addresses;
}

JobRecord::JobRecord(std::ostream* json) : json_(json) {}

void JobRecord::setClock(std::function<double()> clockSeconds) {
    clock_ = std::move(clockSeconds);
}

double JobRecord::now() const {
    if (clock_) {
        return clock_();
    }
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void JobRecord::write(const JsonLine& line) {
    if (json_ != nullptr) {
        *json_ << line.str() << '\n' << std::flush;
    }
}

void JobRecord::job(const JobPlace& place, const std::vector<JobCommand>& commands) {
    std::vector<std::string> steps;
    for (const JobCommand& command : commands) {
        steps.push_back(CommandText(command));
    }
    JsonLine line;
    line.text("type", "job").text("device", place.device).texts("commands", steps);
    if (!place.port.empty()) {
        line.text("port", place.port).text("line", place.lineSpeed);
    }
    if (!place.portWhy.empty()) {
        line.text("port_chosen", place.portWhy);
    }
    write(line);
}

void JobRecord::status(const std::string& text) {
    lastStatus_ = text;
    write(JsonLine().text("type", "status").text("text", text));
}

void JobRecord::message(std::string_view level, const std::string& text) {
    if (level == "error") {
        lastError_ = text;
    }
    write(JsonLine().text("type", "message").text("level", level).text("text", text));
}

void JobRecord::bankPhase() {
    if (maximum_ - minimum_ >= kMinStepsForProgress) {
        stepBytes_ += std::max(0, position_ - minimum_);
    }
    position_ = minimum_;
}

void JobRecord::gauge(int minimum, int maximum, int position) {
    // The panel's rule for a gauge that starts again: a new range, or a step back.
    if (minimum != minimum_ || maximum != maximum_ || position < position_ || position == minimum) {
        bankPhase();
        minimum_ = minimum;
        maximum_ = maximum;
        phaseStart_ = now();
        shownPercent_ = -1;
    }
    position_ = position;
    const int total = maximum - minimum;
    if (total < kMinStepsForProgress || position == minimum) {
        return;
    }
    const int done = std::clamp(position - minimum, 0, total);
    const int percent = static_cast<int>(static_cast<long long>(done) * 100 / total);
    if (percent == shownPercent_) {
        return;
    }
    shownPercent_ = percent;
    JsonLine line;
    line.text("type", "progress")
        .text("step", step_)
        .number("done", static_cast<long long>(done))
        .number("total", static_cast<long long>(total));
    const double elapsed = now() - phaseStart_;
    if (elapsed > 0) {
        line.number("bytes_per_second", Rounded(done / elapsed, 0));
    }
    write(line);
}

void JobRecord::stepStarted(const JobCommand& command) {
    step_ = CommandName(command.kind);
    stepStart_ = now();
    stepBytes_ = 0;
    position_ = minimum_;
    JsonLine line;
    line.text("type", "step").text("event", "start").text("step", step_);
    if (!command.file.empty()) {
        line.text("file", ShownFileName(command.file));
    }
    write(line);
}

StepFigures JobRecord::stepEnded(const JobCommand& command, int exitCode) {
    bankPhase();
    const StepFigures figures{now() - stepStart_, stepBytes_};
    JsonLine line;
    line.text("type", "step")
        .text("event", "end")
        .text("step", CommandName(command.kind))
        .number("exit_code", static_cast<long long>(exitCode))
        .number("seconds", Rounded(figures.seconds, 3))
        .number("bytes", static_cast<long long>(figures.bytes));
    if (figures.bytes > 0 && figures.seconds > 0) {
        line.number("bytes_per_second", Rounded(figures.bytes / figures.seconds, 0));
    }
    write(line);
    return figures;
}

void JobRecord::result(int exitCode) {
    const std::vector<std::string> addresses =
        exitCode != 0 ? AddressesNamed(lastStatus_ + " " + lastError_) : std::vector<std::string>{};
    JsonLine line;
    line.text("type", "result")
        .number("exit_code", static_cast<long long>(exitCode))
        .boolean("ok", exitCode == 0)
        .text("meaning", MeaningOf(exitCode))
        .text("status", lastStatus_)
        .texts("addresses", addresses);
    if (!lastError_.empty()) {
        line.text("error", lastError_);
    }
    write(line);
}

void NoteStepStart(TextPanel& panel, const JobCommand& command) {
    if (JobRecord* record = panel.record()) {
        record->stepStarted(command);
    }
}

void NoteStepEnd(TextPanel& panel, const JobCommand& command, int exitCode) {
    JobRecord* record = panel.record();
    if (record == nullptr) {
        return;
    }
    const StepFigures figures = record->stepEnded(command, exitCode);
    char text[96];
    if (figures.bytes > 0 && figures.seconds > 0) {
        std::snprintf(text, sizeof text, "%s: %.2f s, %ld bytes, %.0f B/s",
                      CommandName(command.kind), figures.seconds, figures.bytes,
                      figures.bytes / figures.seconds);
    } else {
        std::snprintf(text, sizeof text, "%s: %.2f s", CommandName(command.kind), figures.seconds);
    }
    panel.detail(text);
}

}  // namespace tarvo
