#include "diagnose/diagnosis_text.h"

#include <fstream>

#include "diagnose/port_facts.h"
#include "platform/terminal.h"
#include "tarvo_version.h"

namespace tarvo {
namespace {

const char* VerdictWord(Verdict verdict) {
    switch (verdict) {
        case Verdict::Passed:
            return "passed";
        case Verdict::Warning:
            return "warning";
        case Verdict::Failed:
            return "FAILED";
    }
    return "?";
}

std::string Meaning(DiagnosisCode code) {
    for (const DiagnosisCodeMeaning& entry : DiagnosisCodeTable()) {
        if (entry.code == code) {
            return std::string(entry.meaning);
        }
    }
    return {};
}

std::string DistributionName() {
    std::ifstream release("/etc/os-release");
    std::string line;
    while (std::getline(release, line)) {
        if (line.starts_with("PRETTY_NAME=")) {
            std::string name = line.substr(12);
            if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
                name = name.substr(1, name.size() - 2);
            }
            return name;
        }
    }
    return {};
}

}  // namespace

std::string DiagnosisText(const Diagnosis& diagnosis) {
    std::string text;
    for (const DiagnosisStep& step : diagnosis.steps) {
        text += std::string("[") + VerdictWord(step.verdict) + "] " + step.title + "\n";
        for (const std::string& line : step.measured) {
            text += "    " + line + "\n";
        }
        if (!step.text.empty()) {
            text += "    => " + step.text + "\n";
        }
    }
    return text;
}

std::string DiagnosisSummary(const Diagnosis& diagnosis) {
    const DiagnosisCode code = diagnosis.code();
    if (code == DiagnosisCode::Passed) {
        return "Connection check: every step passed";
    }
    return "Connection check: " + Meaning(code) + " (exit code " +
           std::to_string(static_cast<int>(code)) + ")";
}

std::string DiagnosisReport(const Diagnosis& diagnosis, const ReportContext& context) {
    std::string report = "Tarvo connection report\n";
    report += "program: " + context.program + " " + kTarvoVersion + "\n";
    report += "system: " + OperatingSystemText() + "\n";
    report += "chip: " + context.device + "\n\n";
    report += DiagnosisText(diagnosis);
    report += "\n" + DiagnosisSummary(diagnosis) + "\n\n";
    report += "Trace of the exchange:\n" + context.trace;
    if (!context.trace.empty() && context.trace.back() != '\n') {
        report += '\n';
    }
    // The trace's port lines and an open error name the path as it was given.
    if (!context.portPath.empty()) {
        const std::string shown = ReportedPortName(context.portPath);
        for (std::size_t at = report.find(context.portPath); at != std::string::npos;
             at = report.find(context.portPath, at + shown.size())) {
            report.replace(at, context.portPath.size(), shown);
        }
    }
    return report;
}

std::string OperatingSystemText() {
    // Never the machine's own name: that is the user's.
    std::string text = SystemRelease();
    if (const std::string distribution = DistributionName(); !distribution.empty()) {
        text += (text.empty() ? "" : ", ") + distribution;
    }
    return text.empty() ? "unknown" : text;
}

}  // namespace tarvo
