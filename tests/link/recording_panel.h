#pragma once
// An operator panel that records what an operation shows and answers its questions from a
// script, for the link, operation and end-to-end tests. Shows carry the time of a clock the
// test provides (the simulator's virtual clock), so a test can ask when a text appeared.

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "operations/operator_panel.h"

namespace tarvo::testing {

class RecordingPanel : public OperatorPanel {
public:
    using Clock = std::function<std::chrono::nanoseconds()>;

    struct GaugeShow {
        int minimum = 0, maximum = 0, position = 0;
    };
    struct Timed {
        std::string text;
        std::chrono::nanoseconds time;
        GaugeShow gauge{};  // what the gauge showed at the time
    };

    explicit RecordingPanel(Clock clock = {}) : clock_(std::move(clock)) {}

    // The answers the next questions get, in order; a question beyond them fails the test.
    void answerNext(std::initializer_list<bool> answers) {
        answers_.insert(answers_.end(), answers.begin(), answers.end());
    }

    void setStatus(const std::string& text) override {
        statuses.push_back({text, now(), gauges.empty() ? GaugeShow{} : gauges.back()});
        if (onStatus) {
            onStatus(text);
        }
    }
    void setGauge(int minimum, int maximum, int position) override {
        gauges.push_back({minimum, maximum, position});
    }
    void setCaptionColour(Button button, CaptionColour colour) override {
        captions[button] = colour;
    }
    void lockForRun() override { ++locks; }
    void unlockAfterRun() override { ++unlocks; }
    void setFileNameBox(const std::string& text) override { fileNameBoxes.push_back(text); }
    void notice(const std::string& text) override { notices.push_back(text); }
    void detail(const std::string& text) override { details.push_back(text); }
    void errorBox(const std::string& text) override {
        errorBoxes.push_back({text, now()});
        if (onErrorBox) {
            onErrorBox(text);
        }
    }
    bool askYesNo(const std::string& text) override {
        questions.push_back({text, now()});
        if (answers_.empty()) {
            ADD_FAILURE() << "unexpected question: " << text;
            return false;
        }
        const bool answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    void showSecurityBoxes(const SecurityBytes& code, bool enabled) override {
        shownCode = code;
        boxesEnabled = enabled;
        ++securityShows;
    }

    // Forgets what was shown so far (the set-up's run end and port choice, say).
    void forget() {
        Clock clock = std::move(clock_);
        *this = RecordingPanel(std::move(clock));
    }

    std::string lastStatus() const { return statuses.empty() ? "" : statuses.back().text; }
    CaptionColour caption(Button button) const {
        auto found = captions.find(button);
        return found == captions.end() ? CaptionColour::Black : found->second;
    }
    std::vector<std::string> errorTexts() const {
        std::vector<std::string> texts;
        for (const Timed& box : errorBoxes) {
            texts.push_back(box.text);
        }
        return texts;
    }
    bool showedStatus(const std::string& text) const {
        for (const Timed& status : statuses) {
            if (status.text == text) {
                return true;
            }
        }
        return false;
    }
    const Timed* statusShown(const std::string& text) const {
        for (const Timed& status : statuses) {
            if (status.text == text) {
                return &status;
            }
        }
        return nullptr;
    }

    // Lets a test act (schedule a click, say) when a text appears.
    std::function<void(const std::string&)> onStatus;
    // Lets a test look at the target while an error box is open.
    std::function<void(const std::string&)> onErrorBox;

    std::vector<Timed> statuses;
    std::vector<Timed> errorBoxes;
    std::vector<Timed> questions;
    std::vector<GaugeShow> gauges;
    std::map<Button, CaptionColour> captions;
    std::vector<std::string> fileNameBoxes;
    std::vector<std::string> notices;
    std::vector<std::string> details;  // the lines tarvo-cli shows under -v
    SecurityBytes shownCode{};
    bool boxesEnabled = false;
    int securityShows = 0;
    int locks = 0;
    int unlocks = 0;

private:
    std::chrono::nanoseconds now() const { return clock_ ? clock_() : std::chrono::nanoseconds{0}; }

    Clock clock_;
    std::deque<bool> answers_;
};

}  // namespace tarvo::testing
