#pragma once
// A message sink that records every call and answers Yes/No questions as the test says.

#include <string>
#include <vector>

#include "image/message_sink.h"

namespace tarvo::test {

struct SecurityBoxesShown {
    SecurityBytes code;
    bool enabled;
};

class RecordingSink : public MessageSink {
public:
    void errorBox(const std::string& text) override { errors.push_back(text); }
    bool askYesNo(const std::string& text) override {
        questions.push_back(text);
        return answer;
    }
    void showSecurityBoxes(const SecurityBytes& code, bool enabled) override {
        securityBoxes.push_back({code, enabled});
    }

    bool answer = true;
    std::vector<std::string> errors;
    std::vector<std::string> questions;
    std::vector<SecurityBoxesShown> securityBoxes;
};

}  // namespace tarvo::test
