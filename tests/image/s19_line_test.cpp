#include "image/s19_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace tarvo {
namespace {

using Kind = RecordKind;
using Bytes = std::vector<std::uint8_t>;

struct LineCase {
    std::string text;
    Kind kind;
    std::uint16_t address = 0;
    Bytes data = {};
};

TEST(S19Line, ClassifiesByThePositionalRules) {
    const LineCase cases[] = {
        {"", Kind::Blank},
        {"S1", Kind::Skipped},
        {"S", Kind::Skipped},
        {" S1060000010203F3", Kind::FormatError},
        {"s1060000010203F3", Kind::FormatError},
        {":10000000", Kind::FormatError},
        {"S00600004844521B", Kind::Skipped},
        {"S5030004F8", Kind::Skipped},
        {"S9030000FC", Kind::Skipped},
        {"S2080100001122334455", Kind::Skipped},
        {"S30900001000AABBCCDD11", Kind::Skipped},
        {"SA060000010203F3", Kind::Skipped},
        {"S1030000FC", Kind::Skipped},  // count 3: no data
        {"S1020000", Kind::Skipped},    // count below 3
        {"S1000000", Kind::Skipped},
        {"S106EC0001020307", Kind::Data, 0xEC00, {1, 2, 3}},
        {"S106EC00010203070000", Kind::Data, 0xEC00, {1, 2, 3}},  // nothing past it is read
        {"S106EC00010203FF", Kind::BadChecksum},
        {"S106EC00010204FF", Kind::BadChecksum},  // one data digit off, checksum kept
        {"S106EC00010203", Kind::ShortLine},      // the checksum's digits must be there
        {"S106EC00010203F", Kind::ShortLine},
        {"S106EC00010203ZZ", Kind::BadDigit},
        {"S106ec00a1b2c3f7", Kind::Data, 0xEC00, {0xA1, 0xB2, 0xC3}},
        {std::string("S106EC00\0"
                     "1020307",
                     16),
         Kind::BadDigit},                      // NUL for a "0"
        {"S106EC0 01020307", Kind::BadDigit},  // in the address
        {"S1G6EC0001020307", Kind::BadDigit},  // in the count
        {"S113EC00ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ00", Kind::BadDigit},
        {"S104FFFFAB52", Kind::Data, 0xFFFF, {0xAB}},
        {"S106EC00G1X2", Kind::ShortLine},  // 4 of 6 data digits
        {"S106EC00010", Kind::ShortLine},
        {"S113EC", Kind::ShortLine},
        {"S106EC00G15GXXFF", Kind::BadDigit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE('"' + c.text + '"');
        const ImageRecord line = ParseS19Line(c.text);
        EXPECT_EQ(line.kind, c.kind);
        if (c.kind == Kind::Data) {
            EXPECT_EQ(line.type, 1);
            EXPECT_EQ(line.address, c.address);
            EXPECT_EQ(line.data, c.data);
        } else {
            EXPECT_TRUE(line.data.empty());
        }
        EXPECT_EQ(IsFormatError(line),
                  c.kind != Kind::Blank && c.kind != Kind::Skipped && c.kind != Kind::Data);
    }
}

TEST(S19Line, FieldsOfSkippedRecordsAreStillRead) {
    const ImageRecord line = ParseS19Line("S903ABCD");
    EXPECT_EQ(line.kind, Kind::Skipped);
    EXPECT_EQ(line.type, 9);
    EXPECT_EQ(line.count, 3);
    EXPECT_EQ(line.address, 0xABCD);
}

TEST(S19FileReader, StripsOneCarriageReturnSoCrLfFilesReadTheSame) {
    testing::TempFolder folder;
    const auto path =
        folder.writeText("crlf.s19", "S104EC00AA65\r\n\r\nS104EC01BB53\r\nS9030000FC\r\n");
    S19FileReader reader;
    ASSERT_TRUE(reader.open(path));
    std::vector<Kind> kinds;
    while (auto line = reader.next()) {
        kinds.push_back(line->kind);
    }
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Data, Kind::Blank, Kind::Data, Kind::Skipped}));
}

TEST(S19FileReader, NextRecordSkipsToDataOrFormatErrors) {
    testing::TempFolder folder;
    const auto path = folder.writeText(
        "mixed.s19", "S0030000FC\n\nS104EC00AA65\nS5030001FB\nS107EC\nS104EC01BB53");
    S19FileReader reader;
    ASSERT_TRUE(reader.open(path));
    auto first = reader.nextRecord();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->data, Bytes{0xAA});
    EXPECT_EQ(reader.lineNumber(), 3u);
    auto second = reader.nextRecord();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->kind, Kind::ShortLine);
    EXPECT_EQ(reader.lineNumber(), 5u);
    auto third = reader.nextRecord();  // the last line has no line end
    ASSERT_TRUE(third);
    EXPECT_EQ(third->data, Bytes{0xBB});
    EXPECT_FALSE(reader.nextRecord());
}

TEST(S19FileReader, CopesWithAHugeLineAndNulBytes) {
    testing::TempFolder folder;
    std::string huge = "S104EC00AA65";  // and what follows its checksum is never read
    huge.append(10 * 1024 * 1024, 'A');
    const std::string nul("S\0\0\0", 4);
    const auto path = folder.writeText("odd.s19", huge + "\n" + nul + "\n" + std::string(1, '\0'));
    S19FileReader reader;
    ASSERT_TRUE(reader.open(path));
    auto line = reader.next();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->kind, Kind::Data);
    EXPECT_EQ(line->data, Bytes{0xAA});
    line = reader.next();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->kind, Kind::Skipped);  // a NUL type digit is no type 1
    line = reader.next();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->kind, Kind::FormatError);
    EXPECT_FALSE(reader.next());
}

TEST(S19FileReader, MissingFileAndFolderDoNotOpen) {
    testing::TempFolder folder;
    S19FileReader reader;
    EXPECT_FALSE(reader.open(folder.pathOf("absent.s19")));
    EXPECT_FALSE(reader.open(folder.path().string()));
    EXPECT_FALSE(reader.isOpen());
    EXPECT_FALSE(reader.next());
}

}  // namespace
}  // namespace tarvo
