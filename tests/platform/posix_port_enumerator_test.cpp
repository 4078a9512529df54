// The port list of a build without Qt, from a sysfs the test lays out: ports are the ttys with
// a device behind them, a USB adapter's facts come from its USB device's own files, and the
// order reads as a list.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/posix_port_enumerator.h"
#include "tests/support/temp_folder.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text << "\n";
}

TEST(PosixPortEnumeratorTest, ListsTtysWithADeviceAndTheirUsbFacts) {
    testing::TempFolder root;
    const fs::path sys = root.path() / "sys";
    // A USB adapter: tty -> its interface -> the USB device with the descriptors' files.
    const fs::path usb = sys / "devices/pci0000:00/usb1/1-2";
    Write(usb / "idVendor", "0403");
    Write(usb / "idProduct", "6001");
    Write(usb / "product", "FT232R USB UART");
    Write(usb / "manufacturer", "FTDI");
    Write(usb / "serial", "A50285BI");
    fs::create_directories(usb / "1-2:1.0/ttyUSB0");
    fs::create_directories(sys / "class/tty/ttyUSB0");
    fs::create_directory_symlink(usb / "1-2:1.0", sys / "class/tty/ttyUSB0/device");
    // Two ports on the board, numbered so that a string sort would put ttyS10 first.
    for (const char* name : {"ttyS10", "ttyS2"}) {
        fs::create_directories(sys / "devices/platform/serial8250" / name);
        fs::create_directories(sys / "class/tty" / name);
        fs::create_directory_symlink(sys / "devices/platform/serial8250" / name,
                                     sys / "class/tty" / name / "device");
    }
    // A virtual terminal: no device, no port.
    fs::create_directories(sys / "class/tty/tty0");

    const std::vector<SerialPortDescription> ports = PosixPortEnumerator(sys, "/dev").listPorts();
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0].name, "ttyS2");
    EXPECT_EQ(ports[1].name, "ttyS10");
    EXPECT_FALSE(ports[1].vendorId);
    EXPECT_EQ(ports[1].serialNumber, "");
    const SerialPortDescription& adapter = ports[2];
    EXPECT_EQ(adapter.name, "ttyUSB0");
    EXPECT_EQ(adapter.path, "/dev/ttyUSB0");
    EXPECT_EQ(adapter.description, "FT232R USB UART");
    EXPECT_EQ(adapter.manufacturer, "FTDI");
    EXPECT_EQ(adapter.serialNumber, "A50285BI");
    EXPECT_EQ(adapter.vendorId, 0x0403);
    EXPECT_EQ(adapter.productId, 0x6001);
}

}  // namespace
}  // namespace tarvo
