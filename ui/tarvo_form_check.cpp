// Help > "Check connection...": the connection check on the chosen port and device, its
// verdicts shown in a box the operator can copy or save as the report.
#include <QString>
#include <sstream>

#include "diagnose/connection_check.h"
#include "diagnose/diagnosis_text.h"
#include "trace/trace_port.h"
#include "ui/connection_check_form.h"
#include "ui/operator_dialogs.h"
#include "ui/tarvo_form.h"

namespace tarvo {

void TarvoForm::onCheckConnection() {
    if (state_.Busy) {
        return;
    }
    const std::string device = session_.port.deviceName();
    PortFacts facts{device, {}, {}, {}, {}, {}, {}};
    if (ports_ != nullptr && !device.empty()) {
        facts = ReadPortFacts(device, *ports_);
    }
    // The check's own session on the window's state, panel and pump, over a port that keeps
    // the report's trace: Stop Run reaches it through the state as it reaches any run.
    std::ostringstream trace;
    const std::chrono::nanoseconds start = pump_.now();
    TracePort traced(session_.port, trace, [this, start] {
        return std::chrono::duration<double, std::milli>(pump_.now() - start).count();
    });
    Session check(state_, traced, pump_, panel_);
    check.observers.push_back(&traced);
    check.gauge = session_.gauge;
    check.modemLinesWarned = session_.modemLinesWarned;
    const std::optional<Diagnosis> diagnosis = CheckConnection(check, facts);
    session_.gauge = check.gauge;
    session_.modemLinesWarned = check.modemLinesWarned;
    if (!diagnosis) {
        return;
    }
    const std::string verdicts = DiagnosisText(*diagnosis) + "\n" + DiagnosisSummary(*diagnosis);
    const std::string report =
        DiagnosisReport(*diagnosis, {"tarvo", state_.Device.DeviceName, trace.str(), device});
    connectionCheckForm->setResult(QString::fromStdString(verdicts),
                                   QString::fromStdString(report));
    if (!closeAfterRun_) {
        dialogs_.showModal(*connectionCheckForm);
    }
    closeIfAskedDuringRun();
}

}  // namespace tarvo
