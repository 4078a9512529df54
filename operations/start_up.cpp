#include "operations/start_up.h"

#include "image/clear_buffer.h"
#include "operations/gauge.h"
#include "operations/run_frame.h"

namespace tarvo {

void StartUp(Session& session) {
    ProgramState& state = session.state;
    state.Device = CurrentDevice{};
    ClearBuffer(state, session.panel);
    SetGauge(session, 0, 100, 0);
    AfterRun(session);
    state.FileLoaded = false;
    state.DeviceSelected = false;
}

}  // namespace tarvo
