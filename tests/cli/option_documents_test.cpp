// The man pages and the bash completion against the tables they describe: an option added to
// tarvo-cli's table, or a fault to the simulator's grammar, fails here until its documents
// name it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/option_table.h"
#include "sim/faults.h"

namespace tarvo {
namespace {

std::string SourceFile(const std::string& path) {
    // A path joined, not a chain of std::string's operator+: when this file starts from the
    // precompiled GoogleTest header, g++ 12 takes the chain's inlined copy for a write past
    // the temporary's end (a false -Warray-bounds).
    std::ifstream in(std::filesystem::path(TARVO_SOURCE_DIR) / path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "--sim-fault" as roff writes it: "\-\-sim\-fault".
std::string Roff(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        if (c == '-') {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

// The part of a man page from its section `name` to the next section.
std::string Section(const std::string& page, const std::string& name) {
    const std::size_t start = page.find(".SH " + name + "\n");
    if (start == std::string::npos) {
        return {};
    }
    return page.substr(start, page.find("\n.SH ", start + 1) - start);
}

// Whether `text` holds `word` with no letter, digit, '-' or backslash (roff's escape) on
// either side.
bool HasWord(const std::string& text, const std::string& word) {
    const auto part = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '\\';
    };
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || !part(text[at - 1])) && (end == text.size() || !part(text[end]))) {
            return true;
        }
    }
    return false;
}

TEST(OptionDocuments, TheManPageAndTheCompletionNameEveryOptionOfTheTable) {
    const std::string options = Section(SourceFile("packaging/tarvo-cli.1"), "OPTIONS");
    const std::string completion = SourceFile("packaging/tarvo-cli.bash-completion");
    ASSERT_FALSE(options.empty());
    ASSERT_FALSE(completion.empty());
    // The words the completion offers after a "-", and the words after which it completes
    // a value rather than another option.
    const std::size_t listStart = completion.find("local options=\"");
    ASSERT_NE(listStart, std::string::npos);
    const std::string offered =
        completion.substr(listStart, completion.find('"', listStart + 15) - listStart);
    const std::string valueCases = completion.substr(completion.find("case $prev in"));
    for (const OptionSpec& option : CliOptionTable()) {
        const std::string name(option.longName);
        EXPECT_TRUE(HasWord(options, Roff(name)))
            << name << " is missing from tarvo-cli.1's OPTIONS";
        EXPECT_TRUE(HasWord(offered, name)) << name << " is missing from the completion's options";
        if (option.takesValue()) {
            EXPECT_TRUE(HasWord(valueCases, name))
                << name << " takes a value: the completion must not offer options after it";
        }
        if (!option.shortName.empty()) {
            const std::string shortName(option.shortName);
            EXPECT_TRUE(HasWord(options, Roff(shortName))) << shortName;
            EXPECT_TRUE(HasWord(offered, shortName))
                << shortName << " is missing from the completion's options";
            if (option.takesValue()) {
                EXPECT_TRUE(HasWord(valueCases, shortName))
                    << shortName << " takes a value: the completion must complete it as " << name
                    << "'s";
            }
        }
    }
}

TEST(OptionDocuments, TarvoSimsManPageNamesEveryFault) {
    // The paragraph of --fault, up to the next item or section.
    const std::string manPage = SourceFile("packaging/tarvo-sim.1");
    const std::size_t item = manPage.find(".BI \\-\\-fault ");
    ASSERT_NE(item, std::string::npos);
    const std::string page = manPage.substr(item, manPage.find("\n.", item + 1) - item);
    std::istringstream grammar{std::string(sim::Faults::faultGrammar())};
    int faults = 0;
    for (std::string line; std::getline(grammar, line);) {
        if (!line.starts_with("  ")) {
            continue;
        }
        // "  corrupt=host|chip:N[:MASK]  byte N ...": the fault's name ends at '=' or a space.
        const std::string fault = line.substr(2, line.find_first_of("= ", 2) - 2);
        ++faults;
        EXPECT_TRUE(HasWord(page, Roff(fault)))
            << fault << " is missing from tarvo-sim.1's --fault";
    }
    EXPECT_GT(faults, 0) << "the grammar's lines were not read";
}

}  // namespace
}  // namespace tarvo
