#include "link/monitor_commands.h"

namespace tarvo {
namespace {

Exchange SendAll(Session& session, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t value : bytes) {
        if (Exchange result = SendWithEcho(session, value, Echoes::Monitor);
            result != Exchange::Ok) {
            return result;
        }
    }
    return Exchange::Ok;
}

std::uint8_t High(std::uint16_t address) {
    return static_cast<std::uint8_t>(address >> 8);
}
std::uint8_t Low(std::uint16_t address) {
    return static_cast<std::uint8_t>(address);
}

}  // namespace

Exchange MonitorWrite(Session& session, std::uint16_t address, std::uint8_t data, GaugeStep step) {
    if (Exchange result = SendWithEcho(session, monitor::kWrite, Echoes::Monitor, step);
        result != Exchange::Ok) {
        return result;
    }
    return SendAll(session, {High(address), Low(address), data});
}

Exchange MonitorIWrite(Session& session, std::uint8_t data, GaugeStep step) {
    if (Exchange result = SendWithEcho(session, monitor::kIWrite, Echoes::Monitor, step);
        result != Exchange::Ok) {
        return result;
    }
    return SendWithEcho(session, data, Echoes::Monitor);
}

Exchange MonitorRead(Session& session, std::uint16_t address, std::uint8_t& data) {
    data = 0;
    if (Exchange result = SendAll(session, {monitor::kRead, High(address), Low(address)});
        result != Exchange::Ok) {
        return result;
    }
    return ReceiveByte(session, data);
}

Exchange MonitorReadSp(Session& session, std::uint8_t& high, std::uint8_t& low) {
    high = low = 0;
    if (Exchange result = SendWithEcho(session, monitor::kReadSp, Echoes::Monitor);
        result != Exchange::Ok) {
        return result;
    }
    if (Exchange result = ReceiveByte(session, high); result != Exchange::Ok) {
        return result;
    }
    return ReceiveByte(session, low);
}

Exchange MonitorRun(Session& session) {
    return SendWithEcho(session, monitor::kRun, Echoes::Monitor);
}

}  // namespace tarvo
