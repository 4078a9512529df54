// The port list's entries and what a --port value names: Com1..Com4 first, the system's other
// ports after them, told apart by description and serial number; names, paths and USB serial
// numbers resolved to a device, with errors that say what there is instead.

#include <gtest/gtest.h>

#include "link/port_list_entries.h"
#include "link/port_name_resolution.h"
#include "tests/support/fake_port_enumerator.h"

namespace tarvo {
namespace {

using testing::FtdiAdapter;
using testing::PlainPort;

TEST(PortListEntriesTest, ComOneToFourThenTheOtherPortsWithWhatTellsThemApart) {
    SerialPortDescription cdc = PlainPort("ttyACM0");
    cdc.description = "USB CDC board";
    const std::vector<PortListEntry> entries = PortListEntries(
        kComDevices, {PlainPort("ttyS0"), PlainPort("ttyS3"), PlainPort("ttyS4"),
                      FtdiAdapter("ttyUSB0", "A50285BI"), FtdiAdapter("ttyUSB1", ""), cdc});

    const std::vector<std::pair<std::string, std::string>> expected{
        {"Com1", "/dev/ttyS0"},
        {"Com2", "/dev/ttyS1"},
        {"Com3", "/dev/ttyS2"},
        {"Com4", "/dev/ttyS3"},
        // ttyS0 and ttyS3 are Com1 and Com4 already.
        {"ttyS4", "/dev/ttyS4"},
        {"ttyUSB0 - FT232R USB UART (A50285BI)", "/dev/ttyUSB0"},
        {"ttyUSB1 - FT232R USB UART", "/dev/ttyUSB1"},
        {"ttyACM0 - USB CDC board", "/dev/ttyACM0"},
    };
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].label, expected[i].first) << i;
        EXPECT_EQ(entries[i].path, expected[i].second) << i;
    }
}

TEST(PortNameResolutionTest, NamesPathsAndSerialNumbersLeadToOneDevice) {
    const std::vector<SerialPortDescription> ports{
        PlainPort("ttyS0"), FtdiAdapter("ttyUSB0", "A50285BI"),
        FtdiAdapter("ttyUSB1", "FT9XK2QQ", "/dev/serial/by-id/usb-FTDI_FT9XK2QQ")};
    const std::vector<std::pair<std::string, std::string>> cases{
        {"com2", "/dev/ttyS1"},
        {"COM4", "/dev/ttyS3"},
        {"/dev/ttyUSB7", "/dev/ttyUSB7"},  // a path stands as it is, listed or not
        {"ttyUSB0", "/dev/ttyUSB0"},
        {"ttyUSB1", "/dev/serial/by-id/usb-FTDI_FT9XK2QQ"},
        {"ttyUSB5", "/dev/ttyUSB5"},  // not there now: its open will say so
        {"serial:A50285BI", "/dev/ttyUSB0"},
        {"serial:FT9XK2QQ", "/dev/serial/by-id/usb-FTDI_FT9XK2QQ"},
    };
    for (const auto& [value, path] : cases) {
        const PortResolution resolved = ResolvePortName(value, ports);
        EXPECT_EQ(resolved.error, "") << value;
        EXPECT_EQ(resolved.path, path) << value;
    }
}

TEST(PortNameResolutionTest, ASerialNumberThatNamesNoSinglePortSaysWhatIsThere) {
    const std::vector<SerialPortDescription> ports{
        PlainPort("ttyS0"), FtdiAdapter("ttyUSB0", "A50285BI"), FtdiAdapter("ttyUSB1", "A50285BI")};
    const PortResolution missing = ResolvePortName("serial:NOSUCH1", {ports[0], ports[1]});
    EXPECT_EQ(missing.path, "");
    EXPECT_EQ(missing.error,
              "no serial port has the USB serial number NOSUCH1; the ports there are: ttyS0 (no "
              "serial number), ttyUSB0 (serial A50285BI)");
    EXPECT_EQ(ResolvePortName("serial:NOSUCH1", {}).error,
              "no serial port has the USB serial number NOSUCH1; no serial ports were found");

    const PortResolution twice = ResolvePortName("serial:A50285BI", ports);
    EXPECT_EQ(twice.path, "");
    EXPECT_EQ(twice.error,
              "2 serial ports have the USB serial number A50285BI (ttyUSB0, ttyUSB1); choose one "
              "by its name or path");
}

}  // namespace
}  // namespace tarvo
