#include "bench/pattern_file.h"

#include <filesystem>

#include "bench/bench_image.h"
#include "bench/operation_cases.h"
#include "image/device_choice.h"
#include "simlink/simulated_device.h"
#include "simlink/simulated_target.h"

namespace tarvo::bench {

std::string PatternFile(const std::string& folder, sim::DeviceKind device) {
    const std::string path = folder + "/pattern-" + std::string(sim::DeviceName(device)) + ".s19";
    if (!std::filesystem::exists(path)) {
        ProgramState state;
        SelectDevice(state, DeviceListIndex(device));
        FillWithPattern(state);
        WriteTextFile(path, DeviceS19Text(state));
    }
    return path;
}

}  // namespace tarvo::bench
