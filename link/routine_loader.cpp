#include "link/routine_loader.h"

#include "link/monitor_commands.h"
#include "link/routine_images.h"

namespace tarvo {

Exchange LoadRoutine(Session& session, std::span<const std::uint8_t> image) {
    if (Exchange result = MonitorWrite(session, kRoutineLoadAddress, 0x00, GaugeStep::Yes);
        result != Exchange::Ok) {
        return result;
    }
    for (std::uint8_t value : image) {
        if (Exchange result = MonitorIWrite(session, value, GaugeStep::Yes);
            result != Exchange::Ok) {
            return result;
        }
    }
    return Exchange::Ok;
}

Exchange StartRoutine(Session& session) {
    std::uint8_t stackHigh = 0;
    std::uint8_t stackLow = 0;
    if (Exchange result = MonitorReadSp(session, stackHigh, stackLow); result != Exchange::Ok) {
        return result;
    }
    // H, then CCR, A, X and PCH: all zero; then PCL.
    if (Exchange result = MonitorWrite(session, stackLow, 0x00); result != Exchange::Ok) {
        return result;
    }
    for (int i = 0; i < 4; ++i) {
        if (Exchange result = MonitorIWrite(session, 0x00); result != Exchange::Ok) {
            return result;
        }
    }
    if (Exchange result = MonitorIWrite(session, static_cast<std::uint8_t>(kRoutineEntry));
        result != Exchange::Ok) {
        return result;
    }
    return MonitorRun(session);
}

}  // namespace tarvo
