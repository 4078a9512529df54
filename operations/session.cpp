#include "operations/session.h"

#include "operations/gauge.h"

namespace tarvo {

Session::Session(ProgramState& state, ComPort& port, EventPump& pump, OperatorPanel& panel)
    : TargetLink{state, port, pump}, panel(panel) {
    hooks.confirmStop = [this] { return this->panel.askYesNo(kStopQuestionText); };
    hooks.portNotOpen = [this] { this->panel.errorBox(kComportNotFoundText); };
    hooks.stepProgress = [this] { StepGauge(*this); };
}

}  // namespace tarvo
