#include "operations/security_code.h"

#include "link/security_exchange.h"

namespace tarvo {

Exchange SendSecurityCode(Session& session, const SecurityBytes& code) {
    if (Exchange result = SendSecurityBytes(session, code); result != Exchange::Ok) {
        return result;
    }
    session.panel.setStatus(kSecurityCompleteText);
    return ExpectByte(session, kBreakByte);
}

}  // namespace tarvo
