#include "cli/diagnose_job.h"

#include <algorithm>
#include <cstdio>

#include "cli/exit_code.h"
#include "cli/job_file_rules.h"
#include "diagnose/connection_check.h"
#include "diagnose/diagnosis_text.h"
#include "image/replace_file.h"

namespace tarvo {

bool IsDiagnoseJob(const CliOptions& options) {
    return std::any_of(options.commands.begin(), options.commands.end(),
                       [](const JobCommand& c) { return c.kind == CommandKind::Diagnose; });
}

int RunDiagnoseJob(const CliOptions& options, Session& session, TextPanel& panel, std::ostream& out,
                   const PortFacts& facts, const std::function<std::string()>& reportTrace) {
    const std::optional<Diagnosis> diagnosis = CheckConnection(session, facts, options.session);
    if (!diagnosis) {
        return static_cast<int>(DiagnosisCode::Stopped);  // cannot happen: nothing else runs
    }
    panel.endProgress();
    out << DiagnosisText(*diagnosis) << DiagnosisSummary(*diagnosis) << '\n';
    out.flush();
    int code = static_cast<int>(diagnosis->code());
    if (!options.reportPath.empty()) {
        const std::string report =
            DiagnosisReport(*diagnosis, {"tarvo-cli", session.state.Device.DeviceName,
                                         reportTrace(), session.port.deviceName()});
        if (auto why = ReplaceFileContents(options.reportPath, report)) {
            panel.error("--report: cannot write " + ShownFileName(options.reportPath) + ": " +
                        *why);
            // The diagnosis stands; only a clean run says the report is missing by its code.
            return code == 0 ? ToInt(ExitCode::File) : code;
        }
        panel.info("Report written to " + ShownFileName(options.reportPath));
    }
    return code;
}

std::string DiagnoseExitCodesText() {
    std::string text = "Exit codes of diagnose (the first failing step's):\n";
    for (const DiagnosisCodeMeaning& entry : DiagnosisCodeTable()) {
        char line[160];
        std::snprintf(line, sizeof line, "  %3d  %.*s\n", static_cast<int>(entry.code),
                      static_cast<int>(entry.meaning.size()), entry.meaning.data());
        text += line;
    }
    return text;
}

}  // namespace tarvo
