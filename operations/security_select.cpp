#include "operations/security_select.h"

#include "image/clear_buffer.h"
#include "image/hex_text.h"
#include "link/security_exchange.h"

namespace tarvo {
namespace {

bool BoxesTakeTyping(const ProgramState& state) {
    return state.SecurityChoice == SecurityOption::UserDefine;
}

}  // namespace

void SelectSecurityClick(Session& session, SecurityOption option) {
    ProgramState& state = session.state;
    state.SecurityChoice = option;
    switch (option) {
        case SecurityOption::BlankCode:
            state.SecurityCode = kBlankSecurityCode;
            break;
        case SecurityOption::ClearCode:
            state.SecurityCode = kClearSecurityCode;
            break;
        case SecurityOption::LoadFromBuffer:
            state.SecurityCode = SecurityCodeInImage(state.Image);
            break;
        case SecurityOption::UserDefine:
            state.SecurityCode = state.UserSecurityCode;
            break;
    }
    session.panel.showSecurityBoxes(state.SecurityCode, BoxesTakeTyping(state));
}

void SecurityBoxEnter(Session& session, int box, const std::string& text) {
    ProgramState& state = session.state;
    if (box < 0 || box >= static_cast<int>(state.SecurityCode.size())) {
        return;
    }
    const std::uint8_t value = HexStr2ToByte(text);
    state.UserSecurityCode[box] = value;
    state.SecurityCode[box] = value;
    session.panel.showSecurityBoxes(state.SecurityCode, BoxesTakeTyping(state));
}

}  // namespace tarvo
