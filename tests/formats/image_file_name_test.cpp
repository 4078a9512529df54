// Which reader a file goes to, and a binary file's load address in its name.
#include <gtest/gtest.h>

#include "formats/image_file_name.h"
#include "tests/support/temp_folder.h"

namespace tarvo {
namespace {

using testing::TempFolder;

TEST(ImageFileNameTest, LoadAddressFollowsTheLastAt) {
    struct Case {
        const char* text;
        const char* path;
        std::optional<std::uint32_t> address;
    };
    const Case cases[] = {
        {"blink.bin@0xEC00", "blink.bin", 0xEC00},
        {"blink.bin@$ec00", "blink.bin", 0xEC00},
        {"blink.bin@60416", "blink.bin", 0xEC00},
        {"dir@x/blink.bin@0xFFFF", "dir@x/blink.bin", 0xFFFF},
        {"blink.bin@0x10000", "blink.bin@0x10000", std::nullopt},  // beyond 16 bits
        {"blink.bin@0xEG00", "blink.bin@0xEG00", std::nullopt},
        {"blink.bin@", "blink.bin@", std::nullopt},
        {"@0x10", "@0x10", std::nullopt},
        {"blink.s19", "blink.s19", std::nullopt},
    };
    for (const Case& c : cases) {
        const ImageFileName name = ParseImageFileName(c.text);
        EXPECT_EQ(name.path, c.path) << c.text;
        EXPECT_EQ(name.loadAddress, c.address) << c.text;
    }
    EXPECT_EQ(ImageFileNameText({"blink.bin", 0xEC00}), "blink.bin@0xEC00");
}

TEST(ImageFileNameTest, AnAddressPastSixteenBitsIsNamedWithTheRangeItMustLieIn) {
    for (const char* text : {"r.bin@0x10000", "r.bin@65536", "r.bin@$123456789ABCDEF0123"}) {
        const ImageFileName name = ParseImageFileName(text);
        const std::string address = std::string(text).substr(6);
        EXPECT_FALSE(name.loadAddress) << text;
        EXPECT_EQ(name.addressProblem, std::string(text) + ": the load address " + address +
                                           " lies outside $0000..$FFFF, the chip's 16-bit "
                                           "address space; give one there, as in r.bin@0xEC00");
    }
    for (const char* text : {"r.bin@0xFFFF", "r.bin@0xEG00", "r.bin", "odd@name"}) {
        EXPECT_EQ(ParseImageFileName(text).addressProblem, "") << text;
    }
}

TEST(ImageFileNameTest, AnExistingFileWithAnAtIsThatFile) {
    TempFolder folder;
    const std::string path = folder.writeText("odd@0x10", "S9030000FC\n");
    EXPECT_EQ(ParseImageFileName(path).path, path);
    EXPECT_FALSE(ParseImageFileName(path).loadAddress);
}

TEST(ImageFileNameTest, FormatByExtensionThenByContent) {
    TempFolder folder;
    struct Case {
        const char* name;
        const char* contents;
        ImageFormat format;
    };
    const Case cases[] = {
        // S-record names keep the S19 reader whatever they hold.
        {"a.s19", ":00000001FF\n", ImageFormat::S19},
        {"a.S1", "", ImageFormat::S19},
        {"a.mot", "", ImageFormat::S19},
        {"a.srec", "", ImageFormat::S19},
        {"a.hex", "S9030000FC\n", ImageFormat::IntelHex},
        {"a.IHX", "", ImageFormat::IntelHex},
        {"a.bin", "S", ImageFormat::Binary},
        // Other names by their first record mark; an unknown one stays with the S19 reader.
        {"a.rom", "\n  :00000001FF\n", ImageFormat::IntelHex},
        {"a.rom", "S9030000FC\n", ImageFormat::S19},
        {"a.txt", "@EC00\n01 02\nq\n", ImageFormat::TiTxt},
        {"a.tek", "%0A8E1000", ImageFormat::TektronixExtended},
        {"a.mos", ";00", ImageFormat::MosTechnology},
        {"a.tx", "/EC00", ImageFormat::Tektronix},
        {"a.rom", "garbage", ImageFormat::S19},
        {"a.rom", "", ImageFormat::S19},
    };
    for (const Case& c : cases) {
        const std::string path = folder.writeText(c.name, c.contents);
        EXPECT_EQ(FormatOfFile(path), c.format) << c.name << " holding " << c.contents;
    }
    EXPECT_EQ(FormatOfFile(folder.pathOf("missing.rom")), ImageFormat::S19);
}

}  // namespace
}  // namespace tarvo
