#pragma once
// Reads a command line whose options stand alone and whose values are the next word whole
// ("--device JK3", never "--device=JK3"), as the simulator's and the benchmark's do.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "arguments/option_table.h"

namespace tarvo {

template <typename Id>
struct OptionWord {
    const OptionEntry<Id>* option = nullptr;  // null when `error` says what is wrong
    std::string value;                        // the word after an option that takes a value
    std::string error;
};

template <typename Id>
class OptionWords {
public:
    // `words` without the program's name.
    OptionWords(std::span<const OptionEntry<Id>> table, std::vector<std::string> words)
        : table_(table), words_(std::move(words)) {}

    bool atEnd() const { return next_ >= words_.size(); }

    // The next option with its value; call only while !atEnd().
    OptionWord<Id> next() {
        const std::string& word = words_[next_++];
        const OptionEntry<Id>* option = FindOption(table_, word);
        if (option == nullptr) {
            return {nullptr, {}, "unknown argument " + word};
        }
        if (!option->takesValue()) {
            return {option, {}, {}};
        }
        if (atEnd()) {
            return {nullptr, {}, "missing value after " + word};
        }
        return {option, words_[next_++], {}};
    }

private:
    std::span<const OptionEntry<Id>> table_;
    std::vector<std::string> words_;
    std::size_t next_ = 0;
};

}  // namespace tarvo
