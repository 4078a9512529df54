#include "link/routine_loader.h"

#include "link/monitor_commands.h"
#include "link/resident_images.h"
#include "link/routine_images.h"

namespace tarvo {

Exchange LoadRoutine(TargetLink& link, std::span<const std::uint8_t> image) {
    if (Exchange result = MonitorWrite(link, kRoutineLoadAddress, 0x00, GaugeStep::Yes);
        result != Exchange::Ok) {
        return result;
    }
    for (std::uint8_t value : image) {
        if (Exchange result = MonitorIWrite(link, value, GaugeStep::Yes); result != Exchange::Ok) {
            return result;
        }
    }
    return Exchange::Ok;
}

Exchange StartRoutine(TargetLink& link, RamRoutine routine) {
    const std::uint16_t entry = routine == RamRoutine::Resident ? kResidentEntry : kRoutineEntry;
    std::uint8_t stackHigh = 0;
    std::uint8_t stackLow = 0;
    if (Exchange result = MonitorReadSp(link, stackHigh, stackLow); result != Exchange::Ok) {
        return result;
    }
    // H, then CCR, A, X and PCH: all zero; then PCL.
    if (Exchange result = MonitorWrite(link, stackLow, 0x00); result != Exchange::Ok) {
        return result;
    }
    for (int i = 0; i < 4; ++i) {
        if (Exchange result = MonitorIWrite(link, 0x00); result != Exchange::Ok) {
            return result;
        }
    }
    if (Exchange result = MonitorIWrite(link, static_cast<std::uint8_t>(entry));
        result != Exchange::Ok) {
        return result;
    }
    if (Exchange result = MonitorRun(link); result != Exchange::Ok) {
        return result;
    }
    if (routine == RamRoutine::Resident) {
        link.target = TargetRunsResident{};
    } else {
        link.target = TargetRunsRoutine{routine};
    }
    return Exchange::Ok;
}

}  // namespace tarvo
