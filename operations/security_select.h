#pragma once
// The "Security Select Option" group and its eight boxes: where the code that Verify and Read
// send comes from. The red font of a box being edited is the window's own business.

#include <string>

#include "image/program_state.h"
#include "operations/session.h"

namespace tarvo {

// Sets SecurityCode from the chosen source and shows it; the boxes take typing only under
// "User Define".
void SelectSecurityClick(Session& session, SecurityOption option);

// Enter in box `box` (0..7): its text read as two hex digits becomes that byte of both
// UserSecurityCode and SecurityCode, and the boxes show the code again.
void SecurityBoxEnter(Session& session, int box, const std::string& text);

}  // namespace tarvo
