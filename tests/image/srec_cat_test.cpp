// srecord's srec_cat as an independent S-record implementation: files it writes must load to
// the bytes it reads back itself, and files we write must pass its checksum validation and
// read back to our bytes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "image/clear_buffer.h"
#include "image/s19_reader.h"
#include "image/s19_writer.h"
#include "recording_sink.h"
#include "tests/support/temp_folder.h"

namespace tarvo {
namespace {

using test::RecordingSink;
using testing::ReadWholeFile;

constexpr unsigned kFirst = 0xEC00;
constexpr unsigned kSpan = 0x10000 - kFirst;

class SrecCat : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(TARVO_SREC_CAT).empty()) {
            GTEST_SKIP() << "srec_cat not found";
        }
    }

    // srec_cat with `arguments`, its messages kept in a file of the test folder.
    int srecCat(const std::string& arguments) {
        // Appended piece by piece: g++ 12 at -O3 warns falsely of overlapping copies in a
        // chain of operator+ (-Wrestrict).
        std::string command = "'";
        command += TARVO_SREC_CAT;
        command += "' ";
        command += arguments;
        command += " 2>'";
        command += folder.pathOf("srec_cat.log");
        command += "'";
        return std::system(command.c_str());
    }
    std::string quoted(const std::string& name) {
        std::string text = "'";
        text += folder.pathOf(name);
        text += "'";
        return text;
    }

    testing::TempFolder folder;
};

std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& byte : bytes) {
        byte = static_cast<char>(random());
    }
    return bytes;
}

TEST_F(SrecCat, ItsFilesLoadToTheBytesItReadsBack) {
    struct Case {
        const char* options;
    };
    const Case cases[] = {
        {"-Output_Block_Size 16"},      {"-Output_Block_Size 1"},
        {"-Output_Block_Size 7 -crlf"}, {"-Output_Block_Size 32 -Execution_Start_Address 0xEC00"},
        {"-Output_Block_Size 252"},
    };
    unsigned seed = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        folder.writeText("source.bin", RandomBytes(kSpan, seed++));
        ASSERT_EQ(srecCat(quoted("source.bin") + " -binary -offset 0xEC00 -o " +
                          quoted("theirs.s19") + " -Motorola -Address_Length=2 " + c.options),
                  0);
        ASSERT_EQ(srecCat(quoted("theirs.s19") + " -Motorola -offset -0xEC00 -o " +
                          quoted("reference.bin") + " -binary"),
                  0);
        const std::string reference = ReadWholeFile(folder.pathOf("reference.bin"));
        ASSERT_EQ(reference.size(), kSpan);
        const std::string text = ReadWholeFile(folder.pathOf("theirs.s19"));
        ASSERT_EQ(text.substr(0, 2), "S0");  // the header and the count/end records are there
        ASSERT_NE(text.find("\nS5"), std::string::npos);

        ProgramState state;
        RecordingSink sink;
        OpenS19File(state, sink, folder.pathOf("theirs.s19"));
        EXPECT_TRUE(sink.errors.empty());
        for (unsigned i = 0; i < kSpan; ++i) {
            ASSERT_EQ(state.Image[static_cast<std::uint16_t>(kFirst + i)],
                      static_cast<std::uint8_t>(reference[i]))
                << "address " << std::hex << kFirst + i;
        }
    }
}

TEST_F(SrecCat, OurFilesPassItsChecksumsAndReadBackToOurBytes) {
    ProgramState state;
    std::mt19937 random(99);
    for (auto& byte : state.Image.bytes()) {
        byte = static_cast<std::uint8_t>(random());
    }
    RecordingSink sink;
    ASSERT_TRUE(SaveS19File(state, sink, folder.pathOf("ours.s19")));
    ASSERT_EQ(srecCat(quoted("ours.s19") + " -Motorola -fill 0x00 0xEC00 0x10000 -offset -0xEC00" +
                      " -o " + quoted("back.bin") + " -binary"),
              0)
        << ReadWholeFile(folder.pathOf("srec_cat.log"));
    const std::string back = ReadWholeFile(folder.pathOf("back.bin"));
    ASSERT_EQ(back.size(), kSpan);
    for (unsigned i = 0; i < kSpan; ++i) {
        const unsigned address = kFirst + i;
        const bool saved = address <= 0xFBFF || address >= 0xFFD0;
        const auto expected = saved ? state.Image[static_cast<std::uint16_t>(address)] : 0;
        ASSERT_EQ(static_cast<std::uint8_t>(back[i]), expected) << std::hex << address;
    }
}

TEST_F(SrecCat, ItRejectsAWrongChecksumSoTheCheckAboveMeansSomething) {
    ProgramState state;
    RecordingSink sink;
    ClearBuffer(state, sink);
    std::string text;
    for (const auto& line : S19Lines(state)) {
        text += line + "\n";
    }
    text[40] = text[40] == '0' ? '1' : '0';  // the first line's checksum, high digit
    folder.writeText("broken.s19", text);
    EXPECT_NE(srecCat(quoted("broken.s19") + " -Motorola -o /dev/null -binary"), 0);
}

}  // namespace
}  // namespace tarvo
