#include "image/hex_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvo {
namespace {

TEST(HexText, HexAcceptsOnlyTheTwentyTwoDigits) {
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        const bool digit =
            (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f');
        EXPECT_EQ(IsHexDigit(ch), digit) << "code " << c;
    }
}

TEST(HexText, OutputIsUpperCaseFixedWidth) {
    EXPECT_EQ(HexByteToStr2(0), "00");
    EXPECT_EQ(HexByteToStr2(255), "FF");
    EXPECT_EQ(HexByteToStr2(200), "C8");
    EXPECT_EQ(HexByteToStr2(0x0A), "0A");
    EXPECT_EQ(HexWordToStr4(65535), "FFFF");
    EXPECT_EQ(HexWordToStr4(10), "000A");
    EXPECT_EQ(HexWordToStr4(60416), "EC00");
    EXPECT_EQ(HexWordToStr4(0x1234), "1234");
}

TEST(HexText, EveryWordAndByteReadsBackFromItsText) {
    for (unsigned value = 0; value <= 0xFFFF; ++value) {
        const auto word = static_cast<std::uint16_t>(value);
        ASSERT_EQ(HexStr4ToWord(HexWordToStr4(word)), word);
    }
    for (unsigned value = 0; value <= 0xFF; ++value) {
        const auto byte = static_cast<std::uint8_t>(value);
        ASSERT_EQ(HexStr2ToByte(HexByteToStr2(byte)), byte);
    }
}

struct ByteCase {
    std::string text;
    std::uint8_t value;
};

TEST(HexText, Str2ToByteAbsorbsInvalidDigits) {
    const ByteCase cases[] = {
        {"ff", 0xFF},
        {"FF", 0xFF},
        {"aB", 0xAB},
        {"G5", 0x05},
        {"5G", 0x50},
        {"7", 0x70},
        {"", 0x00},
        {"GG", 0x00},
        {"123", 0x12},
        {" 1", 0x01},
        {std::string("\0"
                     "3",
                     2),
         0x03},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HexStr2ToByte(c.text), c.value) << '"' << c.text << '"';
    }
}

struct WordCase {
    std::string text;
    std::uint16_t value;
};

TEST(HexText, Str4ToWordDropsTheDigitsRightOfAnInvalidOne) {
    const WordCase cases[] = {
        {"ec00", 0xEC00}, {"fffe", 0xFFFE}, {"EC00", 0xEC00}, {"12X4", 0x1200},
        {"1X34", 0x1000}, {"X234", 0x0000}, {"123X", 0x1230}, {"12345", 0x1234},
        {"12", 0x1200},   {"", 0x0000},     {"1XX4", 0x1000}, {"XXX4", 0x0000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HexStr4ToWord(c.text), c.value) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace tarvo
