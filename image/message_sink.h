#pragma once
// What the image subsystem needs to tell or ask the operator. The operator panel of the
// link extends it; tests record the calls.

#include <string>

#include "image/program_state.h"

namespace tarvo {

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // A modal error box with the error icon and an OK button.
    virtual void errorBox(const std::string& text) = 0;
    // A confirmation box with Yes and No; true for Yes.
    virtual bool askYesNo(const std::string& text) = 0;
    // The eight security boxes show `code` as two upper-case hex digits each; `enabled`
    // says whether the operator may type into them.
    virtual void showSecurityBoxes(const SecurityBytes& code, bool enabled) = 0;
};

}  // namespace tarvo
