#include "image/hex_dump.h"

#include <gtest/gtest.h>

#include <string>

#include "image/clear_buffer.h"
#include "image/device_choice.h"
#include "image/dump_character.h"
#include "recording_sink.h"

namespace tarvo {
namespace {

ProgramState ClearedState(int device) {
    ProgramState state;
    SelectDevice(state, device);
    test::RecordingSink sink;
    ClearBuffer(state, sink);
    return state;
}

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

TEST(HexDump, ClearedJk3ShowsTwoHundredFiftyNineLines) {
    const auto lines = HexDumpLines(ClearedState(1));
    ASSERT_EQ(lines.size(), 259u);
    EXPECT_EQ(lines.front(), "EC00 : " + Repeat("FF ", 16) + "  " + std::string(16, '\xFF'));
    EXPECT_EQ(lines[255].substr(0, 7), "FBF0 : ");
    EXPECT_EQ(lines[256].substr(0, 7), "FFD0 : ");
    EXPECT_EQ(lines[258].substr(0, 7), "FFF0 : ");
    for (const auto& line : lines) {
        ASSERT_EQ(line.size(), 7u + 48u + 2u + 16u);
    }
}

TEST(HexDump, ControlBytesShowAsDotsAndOthersAsThemselves) {
    ProgramState state = ClearedState(1);
    const std::uint8_t bytes[16] = {0x00, 0x01, 0x1F, 0x20, 0x21, 'A',  'z',  0x7E,
                                    0x7F, 0x80, 0xA9, 0xFE, 0x0A, 0x0D, 0x09, 0x30};
    for (unsigned i = 0; i < 16; ++i) {
        state.Image[static_cast<std::uint16_t>(0xEC10 + i)] = bytes[i];
    }
    const auto lines = HexDumpLines(state);
    EXPECT_EQ(lines[1],
              "EC10 : 00 01 1F 20 21 41 7A 7E 7F 80 A9 FE 0A 0D 09 30   "
              "... !Az~\x7F\x80\xA9\xFE...0");
}

TEST(HexDump, Jk1ShowsItsFlashFromF600PlusTheVectorLines) {
    ProgramState state = ClearedState(1);
    state.Image[0xEC00] = 0x55;  // a JK3 file's byte, out of the JK1's sight
    SelectDevice(state, 0);
    const auto lines = HexDumpLines(state);
    ASSERT_EQ(lines.size(), 96u + 3u);
    EXPECT_EQ(lines.front().substr(0, 7), "F600 : ");
    EXPECT_EQ(lines[95].substr(0, 7), "FBF0 : ");
    EXPECT_EQ(lines[96].substr(0, 7), "FFD0 : ");
    EXPECT_EQ(lines[98].substr(0, 7), "FFF0 : ");
    EXPECT_EQ(state.Image[0xEC00], 0x55);
}

// On a terminal a C1 code such as $9B starts an escape sequence: a byte of the image must
// never reach the window's dump as a control code, whatever the flash holds.
TEST(HexDump, WindowCharacterIsNeverAControlCode) {
    for (int byte = 0; byte < 256; ++byte) {
        const char16_t shown = DumpCharacter(static_cast<std::uint8_t>(byte));
        EXPECT_FALSE(shown < 0x20 || (shown >= 0x7F && shown < 0xA0)) << "byte " << byte;
    }
    EXPECT_EQ(DumpCharacter(0x9B), u'\u203A');
    EXPECT_EQ(DumpCharacter(0x80), u'\u20AC');
    EXPECT_EQ(DumpCharacter(0xC4), u'\u00C4');
    EXPECT_EQ(DumpCharacter(0xAD), u'-');
    EXPECT_EQ(DumpCharacter(0x7F), u'.');
}

// The command line's dump is plain ASCII, as xxd's: $20..$7E as they are, every other byte ".".
TEST(HexDump, CommandLineTextIsPrintableAscii) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    const std::string text = DumpLineAscii(all);
    ASSERT_EQ(text.size(), 256u);
    for (int byte = 0; byte < 256; ++byte) {
        const char expected = byte >= 0x20 && byte <= 0x7E ? static_cast<char>(byte) : '.';
        EXPECT_EQ(text[static_cast<std::size_t>(byte)], expected) << "byte " << byte;
    }
}

}  // namespace
}  // namespace tarvo
