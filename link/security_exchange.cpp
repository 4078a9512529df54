#include "link/security_exchange.h"

#include "link/monitor_commands.h"

namespace tarvo {

Exchange SendSecurityBytes(TargetLink& link, const SecurityBytes& code) {
    for (std::uint8_t value : code) {
        if (Exchange result = SendWithEcho(link, value, Echoes::Monitor, GaugeStep::Yes);
            result != Exchange::Ok) {
            return result;
        }
    }
    return Exchange::Ok;
}

Exchange ReadSecurityStatus(TargetLink& link, bool& passed) {
    std::uint8_t status = 0;
    Exchange result = MonitorRead(link, kSecurityStatusAddress, status);
    passed = result == Exchange::Ok && status == kSecurityPassed;
    return result;
}

}  // namespace tarvo
