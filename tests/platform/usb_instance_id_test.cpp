// What Windows's device instance IDs tell of a USB serial adapter: the VID:PID and the serial
// number that --port serial:SN looks for, and nothing made up where the ID carries none.

#include <gtest/gtest.h>

#include "platform/usb_instance_id.h"

namespace tarvo {
namespace {

struct IdCase {
    const char* id;
    std::optional<std::uint16_t> vendor;
    std::optional<std::uint16_t> product;
    const char* serial;
};

TEST(UsbInstanceIdTest, ReadsVendorProductAndSerial) {
    const IdCase cases[] = {
        // Windows's own USB serial driver: the serial number is the instance.
        {"USB\\VID_0403&PID_6001\\A50285BI", 0x0403, 0x6001, "A50285BI"},
        // Lower case as some drivers report it; the serial keeps its own case.
        {"usb\\vid_10c4&pid_ea60\\0001aBc", 0x10C4, 0xEA60, "0001aBc"},
        // FTDI's driver: "+SERIAL" and the port's letter.
        {"FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000", 0x0403, 0x6001, "A50285BI"},
        // A device without a serial number gets an instance Windows makes up.
        {"USB\\VID_067B&PID_2303\\5&2A3B4C5D&0&1", 0x067B, 0x2303, ""},
        // One interface of a composite device: the instance is the hub's, not a serial.
        {"USB\\VID_2341&PID_0043&MI_00\\6&1B2C&0&0000", 0x2341, 0x0043, ""},
        // A port on the board, not on USB.
        {"ACPI\\PNP0501\\1", std::nullopt, std::nullopt, ""},
        // Digits that are not hex are no VID.
        {"USB\\VID_04G3&PID_6001\\X", std::nullopt, std::nullopt, ""},
    };
    for (const IdCase& c : cases) {
        SerialPortDescription port;
        ReadUsbIdentity(c.id, port);
        EXPECT_EQ(port.vendorId, c.vendor) << c.id;
        EXPECT_EQ(port.productId, c.product) << c.id;
        EXPECT_EQ(port.serialNumber, c.serial) << c.id;
    }
}

}  // namespace
}  // namespace tarvo
