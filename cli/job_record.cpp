#include "cli/job_record.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <regex>

#include "cli/exit_code.h"
#include "cli/job_file_rules.h"
#include "cli/text_panel.h"

namespace tarvo {

namespace {

// As the panel's plain progress lines: short phases (the security code, loading a routine)
// are marked by their status lines, only the long byte phases report progress.
constexpr int kMinStepsForProgress = 100;

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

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

void JobRecord::write(const QJsonObject& object) {
    if (json_ != nullptr) {
        *json_ << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() << '\n'
               << std::flush;
    }
}

void JobRecord::job(const JobPlace& place, const std::vector<JobCommand>& commands) {
    QJsonArray steps;
    for (const JobCommand& command : commands) {
        steps.append(Text(CommandText(command)));
    }
    QJsonObject line{{"type", "job"}, {"device", Text(place.device)}, {"commands", steps}};
    if (!place.port.empty()) {
        line["port"] = Text(place.port);
        line["line"] = Text(place.lineSpeed);
    }
    if (!place.portWhy.empty()) {
        line["port_chosen"] = Text(place.portWhy);
    }
    write(line);
}

void JobRecord::status(const std::string& text) {
    lastStatus_ = text;
    write({{"type", "status"}, {"text", Text(text)}});
}

void JobRecord::message(std::string_view level, const std::string& text) {
    if (level == "error") {
        lastError_ = text;
    }
    write({{"type", "message"}, {"level", Text(level)}, {"text", Text(text)}});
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
    QJsonObject line{{"type", "progress"}, {"step", Text(step_)}, {"done", done}, {"total", total}};
    const double elapsed = now() - phaseStart_;
    if (elapsed > 0) {
        line["bytes_per_second"] = Rounded(done / elapsed, 0);
    }
    write(line);
}

void JobRecord::stepStarted(const JobCommand& command) {
    step_ = CommandName(command.kind);
    stepStart_ = now();
    stepBytes_ = 0;
    position_ = minimum_;
    QJsonObject line{{"type", "step"}, {"event", "start"}, {"step", Text(step_)}};
    if (!command.file.empty()) {
        line["file"] = Text(ShownFileName(command.file));
    }
    write(line);
}

StepFigures JobRecord::stepEnded(const JobCommand& command, int exitCode) {
    bankPhase();
    const StepFigures figures{now() - stepStart_, stepBytes_};
    QJsonObject line{{"type", "step"},
                     {"event", "end"},
                     {"step", Text(CommandName(command.kind))},
                     {"exit_code", exitCode},
                     {"seconds", Rounded(figures.seconds, 3)},
                     {"bytes", static_cast<qint64>(figures.bytes)}};
    if (figures.bytes > 0 && figures.seconds > 0) {
        line["bytes_per_second"] = Rounded(figures.bytes / figures.seconds, 0);
    }
    write(line);
    return figures;
}

void JobRecord::result(int exitCode) {
    QJsonArray addresses;
    if (exitCode != 0) {
        for (const std::string& address : AddressesNamed(lastStatus_ + " " + lastError_)) {
            addresses.append(Text(address));
        }
    }
    QJsonObject line{{"type", "result"},
                     {"exit_code", exitCode},
                     {"ok", exitCode == 0},
                     {"meaning", Text(MeaningOf(exitCode))},
                     {"status", Text(lastStatus_)},
                     {"addresses", addresses}};
    if (!lastError_.empty()) {
        line["error"] = Text(lastError_);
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
