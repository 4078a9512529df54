#include "link/monitor_commands.h"

#include "link/byte_link.h"

namespace tarvo {
namespace {

// A command's bytes (or the rest of them), each with both its echoes; the last one opens the
// monitor's cancel window.
Exchange SendCommandBytes(TargetLink& link, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t value : bytes) {
        if (Exchange result = SendWithEcho(link, value, Echoes::Monitor); result != Exchange::Ok) {
            return result;
        }
    }
    CommandEnded(link);
    return Exchange::Ok;
}

std::uint8_t High(std::uint16_t address) {
    return static_cast<std::uint8_t>(address >> 8);
}
std::uint8_t Low(std::uint16_t address) {
    return static_cast<std::uint8_t>(address);
}

}  // namespace

Exchange MonitorWrite(TargetLink& link, std::uint16_t address, std::uint8_t data, GaugeStep step) {
    if (Exchange result = SendWithEcho(link, monitor::kWrite, Echoes::Monitor, step);
        result != Exchange::Ok) {
        return result;
    }
    return SendCommandBytes(link, {High(address), Low(address), data});
}

Exchange MonitorIWrite(TargetLink& link, std::uint8_t data, GaugeStep step) {
    if (Exchange result = SendWithEcho(link, monitor::kIWrite, Echoes::Monitor, step);
        result != Exchange::Ok) {
        return result;
    }
    return SendCommandBytes(link, {data});
}

Exchange MonitorRead(TargetLink& link, std::uint16_t address, std::uint8_t& data) {
    data = 0;
    if (Exchange result = SendCommandBytes(link, {monitor::kRead, High(address), Low(address)});
        result != Exchange::Ok) {
        return result;
    }
    return ReceiveByte(link, data);
}

Exchange MonitorReadSp(TargetLink& link, std::uint8_t& high, std::uint8_t& low) {
    high = low = 0;
    if (Exchange result = SendCommandBytes(link, {monitor::kReadSp}); result != Exchange::Ok) {
        return result;
    }
    if (Exchange result = ReceiveByte(link, high); result != Exchange::Ok) {
        return result;
    }
    return ReceiveByte(link, low);
}

Exchange MonitorRun(TargetLink& link) {
    if (Exchange result = SendCommandBytes(link, {monitor::kRun}); result != Exchange::Ok) {
        return result;
    }
    return Exchange::Ok;
}

}  // namespace tarvo
