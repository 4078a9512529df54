#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "simlink/s19_flash_image.h"
#include "tests/support/temp_folder.h"

namespace {

// A folder of this process's own: the test cases run side by side, each in its own process.
const tarvo::testing::TempFolder& folder() {
    static const tarvo::testing::TempFolder own;
    return own;
}

std::string writeFile(const std::string& name, const std::string& text) {
    return folder().writeText(name, text);
}

TEST(S19FlashImage, TakesTheBytesOfS1RecordsAndSkipsOthers) {
    const std::string path = writeFile("image.s19",
                                       "S00600004844521B\r\n"
                                       "S107EC00A6FF450022\r\n"
                                       "\n"
                                       "S105FFFEEC0011\n"
                                       "S9030000FC\n");
    std::string error;
    const auto image = tarvo::ReadS19FlashImage(path, error);
    ASSERT_TRUE(image) << error;
    const tarvo::FlashImage expected{{0xEC00, 0xA6}, {0xEC01, 0xFF}, {0xEC02, 0x45},
                                     {0xEC03, 0x00}, {0xFFFE, 0xEC}, {0xFFFF, 0x00}};
    EXPECT_EQ(*image, expected);
}

TEST(S19FlashImage, NamesTheFileAndLineOfWhatItCannotRead) {
    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"S107EC00A6FF450023\n", "image.s19:1: checksum does not match"},
        {"S107EC00A6FF450022\nhello\n", "image.s19:2: not an S-record"},
        {"S109EC00A6FF45003B\n", "image.s19:1: malformed S1 record"},
        {"S107EC00A6FG450022\n", "image.s19:1: malformed S1 record"},
    };
    for (const Case& c : cases) {
        const std::string path = writeFile("image.s19", c.text);
        std::string error;
        EXPECT_FALSE(tarvo::ReadS19FlashImage(path, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(tarvo::ReadS19FlashImage(folder().pathOf("missing.s19"), error));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos);
}

}  // namespace
