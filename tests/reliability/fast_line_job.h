#pragma once
// The job the fast line's sweeps take apart: a --session job `program FILE verify FILE` of one
// flash row and the reset vector on a blank chip, so that the switch of the line, its
// handshake, the probe, a few blocks and the way back at verify's opening are most of the
// conversation; and what the job left, to hold against the same job at 9600.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "link/line_speed.h"
#include "sim/types.h"
#include "tests/operations/operation_bench.h"
#include "tests/operations/run_shown.h"
#include "tests/support/temp_folder.h"

namespace tarvo::reliability {

struct FastJobConfig {
    sim::DeviceKind device;
    LineSpeedChoice speed;
    // Only the steps where this speed's conversation differs from 57,600's are swept: the
    // switch, its handshake and its probe (auto steps down where 57,600 goes back to 9600).
    bool switchOnly = false;
};

// The configurations swept: 57,600 on a JK3 and a JK1 over the whole fast part, and auto on
// both where it differs.
std::vector<FastJobConfig> AllFastJobConfigs();
// "JK3At57600", "JK1Auto".
std::string FastJobName(const FastJobConfig& config);
inline void PrintTo(const FastJobConfig& config, std::ostream* out) {
    *out << FastJobName(config);
}

// What a job left behind, as the operator and the chip see it.
struct FastJobEnd {
    // Program's, then Verify's when Program succeeded (the job stops at its first failure).
    std::vector<RunShown> shown;
    std::vector<std::string> details;  // what -v says
    std::size_t questions = 0;         // the operator was asked, in all runs
    // The device's flash and vector ranges, in address order.
    std::vector<std::uint8_t> flash;
    // After each run, whether the target was still powered: a success keeps the routine
    // running for the next, a failure powers off at once.
    std::vector<bool> poweredAfter;
    bool leftUnpowered = false;  // after the job's end
    // The buffer, file name and FileLoaded as the job found them.
    bool fileStateKept = false;
};

// One job ready to run; `folder` holds its file and must outlive the bench.
class FastJobBench {
public:
    FastJobBench(sim::DeviceKind device, LineSpeedChoice speed, const testing::TempFolder& folder);
    FastJobEnd run();
    // The answer the operator gives the next question, in whichever run it comes.
    void answerNext(bool yes);

    testing::OperationBench bench;

private:
    std::vector<bool> answers_;  // not yet given
    std::array<std::uint8_t, ImageBuffer::kSize> imageBefore_{};
    std::string fileNameBefore_;
};

// The file's bytes by address, $FF where it has none, over the device's flash and vector
// ranges in address order (what a programmed chip holds).
std::vector<std::uint8_t> FastJobSource(sim::DeviceKind device);
// The addresses of those bytes, in the same order.
std::vector<std::uint16_t> FastJobAddresses(sim::DeviceKind device);

}  // namespace tarvo::reliability
