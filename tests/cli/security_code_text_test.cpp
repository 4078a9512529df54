#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "cli/security_code_text.h"

namespace tarvo {
namespace {

constexpr SecurityBytes kCode{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

TEST(SecurityCodeText, SixteenDigitsWithOptionalSeparators) {
    for (const char* text : {"0123456789ABCDEF", "0123456789abcdef", "01:23:45:67:89:AB:CD:EF",
                             "01-23-45-67 89 AB CD EF\n", "\t0123456789ABCDEF\r\n"}) {
        EXPECT_EQ(ParseSecurityCodeText(text), kCode) << text;
    }
    for (const char* text : {"", "0123456789ABCDE", "0123456789ABCDEF0", "0123456789ABCDEG",
                             "0x0123456789ABCDEF", "$0123456789ABCDEF", "0123456789AB.CDEF"}) {
        EXPECT_FALSE(ParseSecurityCodeText(text)) << text;
    }
}

class SecurityFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("tarvo-security-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string write(const std::string& text) {
        const auto path = folder_ / "code.txt";
        std::ofstream(path) << text;
        return path.string();
    }
    std::filesystem::path folder_;
};

TEST_F(SecurityFile, ReadsTheCodeAndIgnoresCommentLines) {
    std::string error;
    EXPECT_EQ(ReadSecurityFile(write("# board rev B\n0123456789ABCDEF\n"), error), kCode);
    EXPECT_EQ(ReadSecurityFile(write("01 23 45 67\n89 AB CD EF\n"), error), kCode);
}

TEST_F(SecurityFile, FailuresNameTheFileButNeverItsContents) {
    std::string error;
    const std::string path = write("0123456789ABCDEF 00\n");
    EXPECT_FALSE(ReadSecurityFile(path, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(error.find("0123"), std::string::npos) << error;

    error.clear();
    EXPECT_FALSE(ReadSecurityFile((folder_ / "missing.txt").string(), error));
    EXPECT_NE(error.find("missing.txt"), std::string::npos) << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

}  // namespace
}  // namespace tarvo
