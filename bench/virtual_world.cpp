#include "bench/virtual_world.h"

#include "bench/bench_image.h"
#include "image/device_choice.h"
#include "link/port_list_entries.h"
#include "operations/port_choice.h"
#include "operations/start_up.h"
#include "simlink/simulated_device.h"
#include "simlink/simulated_target.h"

namespace tarvo::bench {
namespace {

void CopyRange(const ImageBuffer& image, sim::Chip& chip, unsigned first, unsigned last) {
    for (unsigned a = first; a <= last; ++a) {
        const auto address = static_cast<std::uint16_t>(a);
        chip.setFlash(address, image[address]);
    }
}

}  // namespace

VirtualWorld::VirtualWorld(sim::DeviceKind kind) : target(kind) {
    StartUp(session);
    SelectDevice(state, DeviceListIndex(kind));
    SelectComportChange(session, kComDevices[0]);
}

void VirtualWorld::programChipWithPattern() {
    ProgramState programmed;
    programmed.Device = state.Device;
    FillWithPattern(programmed);
    const CurrentDevice& device = programmed.Device;
    CopyRange(programmed.Image, target.chip(), device.FlashStart, device.FlashEnd);
    CopyRange(programmed.Image, target.chip(), device.VectorStart, device.VectorEnd);
}

void VirtualWorld::prepare(BenchOperation operation, const std::string& patternFile) {
    if (ChipStartsProgrammed(operation)) {
        programChipWithPattern();
    }
    PrepareHost(operation, state, panel, patternFile);
}

}  // namespace tarvo::bench
