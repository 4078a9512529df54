// The production line's board log on a disk that fills up: a record is a whole line or not
// there, and a line a crash left without its end never swallows the next record.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "production_line/board_log.h"
#include "tests/reliability/os_call_faults.h"
#include "tests/support/temp_folder.h"

namespace tarvo::reliability {
namespace {

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(BoardLogFaults, ARecordCutShortIsTakenBackAndAnUnendedLineIsEndedFirst) {
    testing::TempFolder folder;
    struct Case {
        const char* before;    // the log as an earlier job left it
        long bytesBeforeFull;  // what the disk takes of the record before it is full
        const char* after;     // the log after the failed record and one more
    };
    const Case cases[] = {
        {"{\"a\":1}\n", 5, "{\"a\":1}\n{\"c\":3}\n"},
        {"{\"a\":1}\n", 0, "{\"a\":1}\n{\"c\":3}\n"},
        {"", 7, "{\"c\":3}\n"},
        // Cut by a crash before this job: ended, then the records follow on lines of their own.
        {"{\"a\":1}\n{\"a\"", 3, "{\"a\":1}\n{\"a\"\n{\"c\":3}\n"},
    };
    for (const Case& c : cases) {
        const std::string path = folder.writeText("boards.log", c.before);
        BoardLog log;
        ASSERT_FALSE(log.open(path));
        std::string why;
        {
            const OsCallFault full(OsCall::Write, ENOSPC, path, c.bytesBeforeFull);
            EXPECT_FALSE(log.append("{\"b\":2,\"long\":\"enough to be cut\"}", why)) << c.before;
            EXPECT_GT(full.failures(), 0);
        }
        EXPECT_NE(why.find("No space left on device"), std::string::npos) << why;
        EXPECT_NE(why.find("the log ends with the last whole one"), std::string::npos) << why;
        EXPECT_EQ(Contents(path), c.before) << "nothing of the failed record stays";
        ASSERT_TRUE(log.append("{\"c\":3}", why)) << why;
        EXPECT_EQ(Contents(path), c.after) << c.before;
    }
}

}  // namespace
}  // namespace tarvo::reliability
