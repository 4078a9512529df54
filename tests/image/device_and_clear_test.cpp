#include <gtest/gtest.h>

#include "image/clear_buffer.h"
#include "image/device_choice.h"
#include "image/device_name.h"
#include "recording_sink.h"

namespace tarvo {
namespace {

using test::RecordingSink;

constexpr SecurityBytes kAllFF{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr SecurityBytes kTyped{1, 2, 3, 4, 5, 6, 7, 8};

// One reader for every program that takes a device's name: the short name, with or without
// the part number's prefix, in any case; nothing that only resembles one.
TEST(DeviceName, ReadsTheShortNameWithOrWithoutThePrefix) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"JK1", 0},          {"jk3", 1},          {"Jl3", 2},   {"68HC908JK1", 0},
        {"mc68hc908jl3", 2}, {"MC68HC908JK3", 1}, {"JK2", {}},  {"", {}},
        {"68HC908", {}},     {"HC908JK1", {}},    {"JK10", {}}, {"68HC908MC68HC908JK1", {}},
        {" JK1", {}},        {"68HC908JK3 ", {}},
    };
    for (const auto& [name, index] : cases) {
        EXPECT_EQ(ParseDeviceName(name), index) << '"' << name << '"';
    }
    EXPECT_EQ(DeviceShortNamesText(), "JK1, JK3 or JL3");
}

TEST(DeviceChoice, CopiesTheEntryAndKeepsBufferAndFile) {
    ProgramState state;
    state.Image[0xEC00] = 0x42;
    state.FileLoaded = true;
    SelectDevice(state, 0);
    EXPECT_TRUE(state.DeviceSelected);
    EXPECT_EQ(state.Device.DeviceName, "68HC908JK1");
    EXPECT_EQ(state.Device.FlashStart, 0xF600);
    EXPECT_EQ(state.Device.FlashEnd, 0xFBFF);
    EXPECT_EQ(state.Device.VectorStart, 0xFFD0);
    EXPECT_EQ(state.Device.VectorEnd, 0xFFFF);
    EXPECT_EQ(state.Device.BlockSize, 32);
    EXPECT_EQ(state.Image[0xEC00], 0x42);
    EXPECT_TRUE(state.FileLoaded);

    SelectDevice(state, 2);
    EXPECT_EQ(state.Device.DeviceName, "68HC908JL3");
    EXPECT_EQ(state.Device.FlashStart, 0xEC00);
}

TEST(DeviceChoice, NoSelectionOrAnIndexPastTheTableChangesNothing) {
    for (int index : {-1, -2, 3, 1000}) {
        ProgramState state;
        SelectDevice(state, index);
        EXPECT_FALSE(state.DeviceSelected) << index;
        EXPECT_EQ(state.Device.DeviceName, "") << index;
        EXPECT_EQ(state.Device.FlashStart, 0xEC00) << index;
    }
}

TEST(ClearBuffer, FillsBothRangesOnlyAndLoadsFFSecurityCode) {
    ProgramState state;  // LoadFromBuffer by default, image all $00
    state.SecurityCode = kTyped;
    RecordingSink sink;
    ClearBuffer(state, sink);

    for (unsigned a = 0; a <= 0xFFFF; ++a) {
        const bool inRange = (a >= 0xEC00 && a <= 0xFBFF) || a >= 0xFFD0;
        ASSERT_EQ(state.Image[static_cast<std::uint16_t>(a)], inRange ? 0xFF : 0x00) << a;
    }
    EXPECT_EQ(state.SecurityCode, kAllFF);
    ASSERT_EQ(sink.securityBoxes.size(), 1u);
    EXPECT_EQ(sink.securityBoxes[0].code, kAllFF);
    EXPECT_FALSE(sink.securityBoxes[0].enabled);
}

TEST(ClearBuffer, OtherSecurityOptionsKeepCodeAndBoxes) {
    for (auto option :
         {SecurityOption::BlankCode, SecurityOption::ClearCode, SecurityOption::UserDefine}) {
        ProgramState state;
        state.SecurityChoice = option;
        state.SecurityCode = kTyped;
        RecordingSink sink;
        ClearBuffer(state, sink);
        EXPECT_EQ(state.Image[0xFFF6], 0xFF);
        EXPECT_EQ(state.SecurityCode, kTyped);
        EXPECT_TRUE(sink.securityBoxes.empty());
    }
}

TEST(ClearBuffer, RangeEndingBelowItsStartIsLeftAlone) {
    ProgramState state;
    state.Device.FlashStart = 0xF000;
    state.Device.FlashEnd = 0xEFFF;
    RecordingSink sink;
    ClearBuffer(state, sink);
    EXPECT_EQ(state.Image[0xF000], 0x00);
    EXPECT_EQ(state.Image[0xEFFF], 0x00);
    EXPECT_EQ(state.Image[0xFFFF], 0xFF);
}

TEST(ClearCommand, ForgetsTheOpenedFile) {
    ProgramState state;
    state.FilePath = "/home/op/code.s19";
    state.FileNameText = "code.s19";
    state.FileLoaded = true;
    state.Image[0xEC10] = 0x12;
    RecordingSink sink;
    ClearCommand(state, sink);
    EXPECT_EQ(state.Image[0xEC10], 0xFF);
    EXPECT_EQ(state.FileNameText, "");
    EXPECT_FALSE(state.FileLoaded);
    EXPECT_EQ(sink.securityBoxes.size(), 1u);
}

}  // namespace
}  // namespace tarvo
