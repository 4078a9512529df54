#include "link/monitor_commands.h"

#include "link/byte_link.h"

namespace tarvo {
namespace {

// A command's bytes (or the rest of them), each with both its echoes; the last one opens the
// monitor's cancel window.
Exchange SendCommandBytes(Session& session, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t value : bytes) {
        if (Exchange result = SendWithEcho(session, value, Echoes::Monitor);
            result != Exchange::Ok) {
            return result;
        }
    }
    CommandEnded(session);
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
    return SendCommandBytes(session, {High(address), Low(address), data});
}

Exchange MonitorIWrite(Session& session, std::uint8_t data, GaugeStep step) {
    if (Exchange result = SendWithEcho(session, monitor::kIWrite, Echoes::Monitor, step);
        result != Exchange::Ok) {
        return result;
    }
    return SendCommandBytes(session, {data});
}

Exchange MonitorRead(Session& session, std::uint16_t address, std::uint8_t& data) {
    data = 0;
    if (Exchange result = SendCommandBytes(session, {monitor::kRead, High(address), Low(address)});
        result != Exchange::Ok) {
        return result;
    }
    return ReceiveByte(session, data);
}

Exchange MonitorReadSp(Session& session, std::uint8_t& high, std::uint8_t& low) {
    high = low = 0;
    if (Exchange result = SendCommandBytes(session, {monitor::kReadSp}); result != Exchange::Ok) {
        return result;
    }
    if (Exchange result = ReceiveByte(session, high); result != Exchange::Ok) {
        return result;
    }
    return ReceiveByte(session, low);
}

Exchange MonitorRun(Session& session) {
    if (Exchange result = SendCommandBytes(session, {monitor::kRun}); result != Exchange::Ok) {
        return result;
    }
    // From here the routine the frame names takes the host's bytes, through GETBYTE.
    session.line.listener = LineListener::Routine;
    return Exchange::Ok;
}

}  // namespace tarvo
