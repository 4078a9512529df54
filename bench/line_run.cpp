#include "bench/line_run.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench/counting_pump.h"
#include "bench/cpu_time.h"
#include "bench/headless_panel.h"
#include "bench/pattern_file.h"
#include "bench/reaction_timing_port.h"
#include "bench/sim_process.h"
#include "image/device_choice.h"
#include "link/qt_com_port.h"
#include "link/qt_event_pump.h"
#include "operations/port_choice.h"
#include "operations/session.h"
#include "operations/start_up.h"
#include "simlink/simulated_device.h"
#include "simlink/simulated_target.h"

namespace tarvo::bench {
namespace {

using std::chrono::steady_clock;

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> SimArguments(const LineRunSetup& setup, const std::string& tracePath) {
    std::vector<std::string> arguments{"--device", std::string(sim::DeviceName(setup.device)),
                                       "--trace", tracePath};
    if (ChipStartsProgrammed(setup.operation)) {
        arguments.push_back("--image");
        arguments.push_back(PatternFile(setup.workFolder, setup.device));
    }
    if (setup.adapterLatencyMs > 0) {
        arguments.push_back("--latency");
        arguments.push_back(std::to_string(setup.adapterLatencyMs));
    }
    return arguments;
}

// The host's side of the run; the chip is already being served on `terminal`.
void DriveHost(const LineRunSetup& setup, const std::string& terminal, LineRunResult& run) {
    QtComPort serialPort;
    ReactionTimingPort port(serialPort);
    QtEventPump eventPump;
    CountingPump pump(eventPump);
    HeadlessPanel panel;
    ProgramState state;
    Session session{state, port, pump, panel};
    StartUp(session);
    SelectDevice(state, DeviceListIndex(setup.device));
    if (!SelectComportChange(session, terminal)) {
        run.lastError = panel.lastError;
        return;
    }
    PrepareHost(setup.operation, state, panel, PatternFile(setup.workFolder, setup.device));
    session.routineBursts = setup.pipeline;

    port.reset();
    pump.reset();
    const auto wallBefore = steady_clock::now();
    const auto cpuBefore = ProcessCpuTime();
    const long switchesBefore = VoluntaryContextSwitches();
    run.result = Click(setup.operation, session);
    run.cpu = ProcessCpuTime() - cpuBefore;
    run.wall = steady_clock::now() - wallBefore;
    run.voluntarySwitches = VoluntaryContextSwitches() - switchesBefore;
    run.reaction = port.reaction;
    run.reactions = port.reactions;
    run.pumpWaits = pump.waits;
    run.pumpPendings = pump.pendings;
    run.lastStatus = panel.lastStatus;
    run.lastError = panel.lastError;
}

}  // namespace

LineRunResult RunOnLine(const LineRunSetup& setup) {
    LineRunResult run;
    const std::string tracePath = setup.workFolder + "/trace.txt";
    std::filesystem::remove(tracePath);
    SimProcess sim;
    try {
        const std::string terminal = sim.start(setup.simProgram, SimArguments(setup, tracePath));
        DriveHost(setup, terminal, run);
    } catch (const std::exception& error) {
        run.lastError = error.what();
        return run;
    }
    if (!sim.stop()) {
        run.lastError = "tarvo-sim did not end cleanly";
        run.result = RunResult::Ignored;
        return run;
    }
    std::string error;
    const auto frames = FramesOfLastPowerOn(ReadWholeFile(tracePath), error);
    if (!frames) {
        run.lastError = error;
        run.result = RunResult::Ignored;
        return run;
    }
    run.limit = ComputeWireLimit(*frames);
    return run;
}

}  // namespace tarvo::bench
