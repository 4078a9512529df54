#include "link/security_exchange.h"

#include "link/monitor_commands.h"

namespace tarvo {
namespace {

constexpr std::uint8_t kBreakByte = 0x00;

}  // namespace

Exchange SendSecurityCode(Session& session, const SecurityBytes& code) {
    for (std::uint8_t value : code) {
        if (Exchange result = SendWithEcho(session, value, Echoes::Monitor, GaugeStep::Yes);
            result != Exchange::Ok) {
            return result;
        }
    }
    session.panel.setStatus(kSecurityCompleteText);
    return ExpectByte(session, kBreakByte);
}

Exchange ReadSecurityStatus(Session& session, bool& passed) {
    std::uint8_t status = 0;
    Exchange result = MonitorRead(session, kSecurityStatusAddress, status);
    passed = result == Exchange::Ok && status == kSecurityPassed;
    return result;
}

}  // namespace tarvo
