#pragma once
// A session against one simulated chip: the program state, the recording panel on the
// simulator's virtual clock, the chosen device and the port opened, as the window leaves them
// after its start-up once the operator has picked both.

#include <chrono>

#include "image/device_choice.h"
#include "link/byte_link.h"
#include "link/port_list_entries.h"
#include "operations/port_choice.h"
#include "operations/session.h"
#include "operations/start_up.h"
#include "simlink/simulated_device.h"
#include "simlink/simulated_target.h"
#include "tests/link/recording_panel.h"

namespace tarvo::testing {

using namespace std::chrono_literals;

struct SimBench {
    explicit SimBench(sim::DeviceKind kind = sim::DeviceKind::JK3)
        : target(kind), panel([this] { return target.now(); }) {
        StartUp(session);
        SelectDevice(state, DeviceListIndex(kind));
        SelectComportChange(session, kComDevices[0]);
        panel.forget();
    }

    // An operator's click on "Power OFF" / "Stop Run" at `when` of virtual time.
    void clickPowerOffAt(sim::Time when) {
        target.at(when, [this] { PowerOffClick(session); });
    }

    // The run end has left the target unpowered, Busy and the stop request clear.
    bool leftIdleAndUnpowered() {
        return !target.line().dtr() && !target.chip().isPowered() && !state.Busy &&
               !state.StopRequested;
    }

    SimulatedTarget target;
    ProgramState state;
    RecordingPanel panel;
    Session session{state, target.port(), target.pump(), panel};
};

}  // namespace tarvo::testing
