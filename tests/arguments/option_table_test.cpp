// The shared option table: names found by either spelling, the once-only rule, the help's
// columns, and the next-word reader's errors.
#include "arguments/option_table.h"

#include <gtest/gtest.h>

#include <array>

#include "arguments/option_words.h"

namespace tarvo {
namespace {

enum class Id { Force, Port, Fault, Simulate, Hidden };

constexpr std::array<OptionEntry<Id>, 5> kTable{{
    {Id::Force, "-f", "--force", "", "replace the file\n"},
    {Id::Port, "", "--port", "PORT", "the port:\na second line\n"},
    {Id::Fault, "", "--fault", "FAULT", "a fault\n", true},
    {Id::Simulate, "", "--simulate", "CHIP", "training mode\n", false, true},
    {Id::Hidden, "", "--hidden", "", ""},
}};

TEST(OptionTable, FindsShortAndLongNamesAndNothingElse) {
    EXPECT_EQ(FindOption(kTable, "-f")->id, Id::Force);
    EXPECT_EQ(FindOption(kTable, "--force")->id, Id::Force);
    EXPECT_EQ(FindOption(kTable, "--hidden")->id, Id::Hidden);
    for (const char* name : {"", "-", "--forc", "--port=x", "-p", "--Force"}) {
        EXPECT_EQ(FindOption(kTable, name), nullptr) << name;
    }
}

TEST(OptionTable, ASecondValueIsRefusedUnlessRepeatable) {
    GivenOptions given;
    EXPECT_TRUE(given.firstTime("--port", kTable[1]));
    EXPECT_FALSE(given.firstTime("--port", kTable[1]));
    EXPECT_TRUE(given.firstTime("--fault", kTable[2]));
    EXPECT_TRUE(given.firstTime("--fault", kTable[2]));
}

TEST(OptionTable, HelpLinesAlignAtTheColumnAndLeaveUnlistedOut) {
    EXPECT_EQ(OptionsHelpLines(kTable, {16, true}),
              "  -f, --force   replace the file\n"
              "  --port PORT   the port:\n"
              "                a second line\n"
              "  --fault FAULT  a fault\n"
              "  --simulate[=CHIP]  training mode\n");
    EXPECT_EQ(OptionsHelpLines(kTable, {12, false}),
              "  -f, --force  replace the file\n"
              "  --port    the port:\n"
              "            a second line\n"
              "  --fault   a fault\n"
              "  --simulate  training mode\n");
    // A long name column on a line of its own leaves every help text at the column.
    EXPECT_EQ(OptionsHelpLines(kTable, {15, true, true}),
              "  -f, --force  replace the file\n"
              "  --port PORT  the port:\n"
              "               a second line\n"
              "  --fault FAULT\n"
              "               a fault\n"
              "  --simulate[=CHIP]\n"
              "               training mode\n");
}

TEST(OptionWords, TakesTheNextWordWholeAndNamesWhatIsWrong) {
    OptionWords<Id> words(kTable, {"-f", "--port", "--force", "--fault"});
    const OptionWord<Id> force = words.next();
    ASSERT_NE(force.option, nullptr);
    EXPECT_EQ(force.option->id, Id::Force);
    const OptionWord<Id> port = words.next();
    ASSERT_NE(port.option, nullptr);
    EXPECT_EQ(port.value, "--force");
    const OptionWord<Id> fault = words.next();
    EXPECT_EQ(fault.option, nullptr);
    EXPECT_EQ(fault.error, "missing value after --fault");
    EXPECT_TRUE(words.atEnd());

    OptionWords<Id> unknown(kTable, {"--port=x"});
    EXPECT_EQ(unknown.next().error, "unknown argument --port=x");
}

}  // namespace
}  // namespace tarvo
