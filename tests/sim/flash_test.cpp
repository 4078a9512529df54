#include <gtest/gtest.h>

#include "sim/flash_array.h"

namespace {

TEST(FlashArray, ProgrammingOnlyClearsBits) {
    sim::FlashArray flash(sim::MemoryMap::of(sim::DeviceKind::JK3));
    EXPECT_EQ(flash.at(0xEC00), 0xFF);
    flash.program(0xEC00, 0xF0);
    flash.program(0xEC00, 0x3C);
    EXPECT_EQ(flash.at(0xEC00), 0x30);
}

TEST(FlashArray, APageEraseReachesItsSixtyFourBytesButNotTheVectorArea) {
    sim::FlashArray flash(sim::MemoryMap::of(sim::DeviceKind::JK3));
    for (unsigned a : {0xEC3Fu, 0xEC40u, 0xEC7Fu, 0xEC80u, 0xFFD0u, 0xFFFFu}) {
        flash.program(static_cast<std::uint16_t>(a), 0x00);
    }
    flash.erasePage(0xEC55);
    flash.erasePage(0xFFE0);
    EXPECT_EQ(flash.at(0xEC3F), 0x00);
    EXPECT_EQ(flash.at(0xEC40), 0xFF);
    EXPECT_EQ(flash.at(0xEC7F), 0xFF);
    EXPECT_EQ(flash.at(0xEC80), 0x00);
    EXPECT_EQ(flash.at(0xFFD0), 0x00);
    EXPECT_EQ(flash.at(0xFFFF), 0x00);
    flash.eraseAll();
    for (unsigned a : {0xEC3Fu, 0xEC80u, 0xFFD0u, 0xFFFFu}) {
        EXPECT_EQ(flash.at(static_cast<std::uint16_t>(a)), 0xFF);
    }
}

TEST(FlashArray, HoldsOnlyTheDevicesFlash) {
    struct Case {
        sim::DeviceKind kind;
        std::uint16_t address;
        bool isFlash;
    };
    const Case cases[] = {
        {sim::DeviceKind::JK1, 0xF5FF, false}, {sim::DeviceKind::JK1, 0xF600, true},
        {sim::DeviceKind::JK3, 0xEBFF, false}, {sim::DeviceKind::JK3, 0xEC00, true},
        {sim::DeviceKind::JL3, 0xEC00, true},  {sim::DeviceKind::JL3, 0xFBFF, true},
        {sim::DeviceKind::JL3, 0xFC00, false}, {sim::DeviceKind::JK1, 0xFFCF, false},
        {sim::DeviceKind::JK1, 0xFFD0, true},
    };
    for (const Case& c : cases) {
        sim::FlashArray flash(sim::MemoryMap::of(c.kind));
        flash.set(c.address, 0x12);
        EXPECT_EQ(flash.at(c.address), c.isFlash ? 0x12 : 0xFF) << std::hex << c.address;
    }
}

}  // namespace
