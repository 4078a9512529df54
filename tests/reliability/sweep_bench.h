#pragma once
// The runs the sweeps take apart: each operation from each source on each chip, set up so that
// the run succeeds when nothing goes wrong, with what the run's report and the state it leaves
// are then judged against.

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "image/program_state.h"
#include "operations/operations.h"
#include "sim/types.h"
#include "tests/operations/operation_bench.h"

namespace tarvo::reliability {

enum class Operation { Erase, Blank, ProgramBuffer, ProgramFile, VerifyBuffer, VerifyFile, Read };

struct SweepConfig {
    Operation operation;
    sim::DeviceKind device;
    // The routine's requests go out as bursts (the host's option; off by default).
    bool routineBursts = false;
    // The run is a --session job's first operation: the resident routine serves it, and the
    // job ends after it.
    bool session = false;
    // In a session: the same operation ran first without a fault and left the resident routine
    // running, so the run swept is the job's second, whose opening checks the code on the chip.
    bool second = false;
};

// Every operation and source on each of the three chips, then each operation whose routine
// takes requests again with the requests in bursts, on a JK3 and a JK1, then every operation
// on the resident routine on a JK3 and a JK1, a byte per echo and in bursts, then every
// operation that checks the code as a session's second on a JK3.
std::vector<SweepConfig> AllSweepConfigs();
// "Read", "ProgramFile", ...
std::string OperationName(Operation operation);
// "ReadJK3", "ProgramFileJK1", "ReadJK3InBursts", "ReadJK3InSession", "ReadJK3SecondInSession"
std::string ConfigName(const SweepConfig& config);
// What a failing row of a table test prints: "ReadJK3" rather than its bytes.
inline void PrintTo(Operation operation, std::ostream* out) {
    *out << OperationName(operation);
}
inline void PrintTo(const SweepConfig& config, std::ostream* out) {
    *out << ConfigName(config);
}

// What an operation is, seen from outside.
struct OperationFacts {
    RunResult (*click)(Session&);
    Button button;
    const char* successStatus;
    const char* refusedText;  // nullptr for Erase, which never checks the code
    bool readsRanges;         // blank check, verify and read: the range-reading routine
    bool programs;
    bool fromFile;
};
const OperationFacts& FactsOf(Operation operation);

// The code the read sweeps' chip is secured with; the operator has typed it under "User Define".
inline constexpr SecurityBytes kReadChipCode{0x13, 0x57, 0x9B, 0xDF, 0x02, 0x46, 0x8A, 0xCE};

// One session ready for one run of `config`, with the state as it was before the run.
class SweepBench {
public:
    // `folder` holds the S19 file of the file sources; it must outlive the bench. A session's
    // second run finds the first done, and the state before is the state the first left.
    SweepBench(const SweepConfig& config, const testing::TempFolder& folder);

    // The operation's run; in a session, the job's end after it.
    RunResult run();

    // The chip's flash by address: its flash and vector ranges, $FF elsewhere (as the chip
    // reads there).
    std::array<std::uint8_t, 0x10000> chipFlash();

    SweepConfig config;
    testing::OperationBench bench;
    // As the run found them.
    std::array<std::uint8_t, 0x10000> flashBefore{};
    std::array<std::uint8_t, ImageBuffer::kSize> imageBefore{};
    std::string fileNameBefore;
    bool fileLoadedBefore = false;
    SecurityBytes codeBefore{};
    // In a session: whether the target was still powered when the run had ended.
    bool poweredAfterRun = false;

private:
    void takeStateBefore();
};

// Calls `visit` with every address of the device's flash range and vector range: the only
// bytes any operation touches, and far fewer than the whole address space.
template <typename Visit>
void ForEachRangeAddress(const CurrentDevice& device, Visit visit) {
    for (unsigned a = device.FlashStart; a <= device.FlashEnd; ++a) {
        visit(static_cast<std::uint16_t>(a));
    }
    for (unsigned a = device.VectorStart; a <= device.VectorEnd; ++a) {
        visit(static_cast<std::uint16_t>(a));
    }
}

// The bytes the file sources name, by address (the S19 file of the sweeps holds these).
std::vector<std::pair<std::uint16_t, std::uint8_t>> SweepFileBytes(sim::DeviceKind device);

}  // namespace tarvo::reliability
