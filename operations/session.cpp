#include "operations/session.h"

#include "operations/gauge.h"
#include "operations/per_run_host.h"

namespace tarvo {

Session::Session(ProgramState& state, ComPort& port, EventPump& pump, OperatorPanel& panel)
    : TargetLink{state, port, pump}, panel(panel), host(std::make_unique<PerRunHost>()) {
    hooks.confirmStop = [this] { return this->panel.askYesNo(kStopQuestionText); };
    hooks.portNotOpen = [this] { this->panel.errorBox(kComportNotFoundText); };
    hooks.stepProgress = [this] { StepGauge(*this); };
}

Session::~Session() = default;

}  // namespace tarvo
