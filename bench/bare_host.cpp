#include "bench/bare_host.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "bench/cpu_time.h"
#include "bench/sim_process.h"
#include "simlink/bare_pty_host.h"

namespace tarvo::bench {
namespace {

// The security code, the break, then `reads` monitor READs of RAM.
bool Converse(BarePtyHost& terminal, int reads) {
    constexpr std::array<std::uint8_t, 8> kBlankCode{0xFF, 0xFF, 0xFF, 0xFF,
                                                     0xFF, 0xFF, 0xFF, 0xFF};
    if (terminal.securityCode(kBlankCode) != 0x00) {  // the monitor's break
        return false;
    }
    for (int i = 0; i < reads; ++i) {
        if (!terminal.monitorRead(0x0080)) {
            return false;
        }
    }
    return true;
}

}  // namespace

BareHostResult RunBareHost(const std::string& simProgram, const std::string& workFolder,
                           int reads) {
    BareHostResult result;
    const std::string tracePath = workFolder + "/bare-trace.txt";
    std::filesystem::remove(tracePath);
    SimProcess sim;
    try {
        BarePtyHost terminal(sim.start(simProgram, {"--device", "JK3", "--trace", tracePath}));
        const auto wallBefore = std::chrono::steady_clock::now();
        const auto cpuBefore = ProcessCpuTime();
        const bool conversed = terminal.isOpen() && Converse(terminal, reads);
        result.cpu = ProcessCpuTime() - cpuBefore;
        result.wall = std::chrono::steady_clock::now() - wallBefore;
        if (!conversed) {
            result.error = "the monitor conversation broke off";
            return result;
        }
    } catch (const std::exception& error) {
        result.error = error.what();
        return result;
    }
    if (!sim.stop()) {
        result.error = "tarvo-sim did not end cleanly";
        return result;
    }
    std::ifstream in(tracePath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const auto frames = FramesOfLastPowerOn(text.str(), result.error);
    if (!frames) {
        return result;
    }
    result.limit = ComputeWireLimit(*frames);
    result.ok = true;
    return result;
}

}  // namespace tarvo::bench
