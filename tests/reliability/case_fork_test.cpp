// What a sweep's forked case reports in the run it was forked from: the copy's failures with the
// case they belong to, and a copy that dies or leaves its case without finishing it, each as a
// failure; a copy that finds nothing wrong adds nothing.

#include "tests/reliability/case_fork.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

namespace tarvo::reliability {
namespace {

struct CopyCase {
    const char* name;
    // What the copy does; it ends with fork.finish() unless it leaves or dies.
    std::function<void(CaseFork&)> copy;
    // What the parent must then report: nothing, or one failure holding each of these.
    std::vector<std::string> reported;
};

// The failures `body` reports here, as GoogleTest's own tests of failures collect them.
std::vector<std::string> FailuresOf(const std::function<void()>& body) {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        body();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i) {
        if (results.GetTestPartResult(i).failed()) {
            messages.push_back(results.GetTestPartResult(i).message());
        }
    }
    return messages;
}

TEST(CaseForkTest, TheRunForkedFromReportsWhatItsCopyFound) {
    const std::vector<CopyCase> cases = {
        {"a copy that passes", [](CaseFork& fork) { fork.finish(); }, {}},
        {"a failure in the copy",
         [](CaseFork& fork) {
             ADD_FAILURE() << "the byte came late";
             fork.finish();
         },
         {"the byte came late", "step 7, Yes"}},
        {"a copy that dies",
         [](CaseFork&) { std::raise(SIGKILL); },
         {"step 7, Yes: the case's copy died of signal 9"}},
        {"a copy that leaves its case",
         [](CaseFork&) {},
         {"the copy left its case without finishing it", "step 7, Yes"}},
    };
    for (const CopyCase& copyCase : cases) {
        SCOPED_TRACE(copyCase.name);
        bool parentWentOn = false;
        const std::vector<std::string> failures = FailuresOf([&] {
            CaseFork fork;
            if (fork.split("step 7, Yes")) {
                copyCase.copy(fork);
                return;  // leaves the case: the fork's end in the copy reports it
            }
            parentWentOn = true;
        });
        EXPECT_TRUE(parentWentOn);
        if (copyCase.reported.empty()) {
            EXPECT_TRUE(failures.empty()) << failures.front();
            continue;
        }
        ASSERT_EQ(failures.size(), 1u);
        for (const std::string& text : copyCase.reported) {
            EXPECT_NE(failures.front().find(text), std::string::npos) << failures.front();
        }
    }
}

}  // namespace
}  // namespace tarvo::reliability
