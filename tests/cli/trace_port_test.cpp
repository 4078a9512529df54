#include <gtest/gtest.h>

#include <sstream>

#include "cli/text_panel.h"
#include "cli/trace_port.h"
#include "image/clear_buffer.h"
#include "image/device_choice.h"
#include "link/port_choice.h"
#include "link/port_list_entries.h"
#include "link/security_select.h"
#include "link/start_up.h"
#include "operations/operations.h"
#include "simlink/simulated_target.h"

namespace tarvo {
namespace {

constexpr SecurityBytes kCode{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};

struct TraceEntry {
    std::string direction;  // "->" or "<-"
    std::string byte;       // two hex digits or "**"
};

// The byte lines of a trace, without times, modem lines and flushes.
std::vector<TraceEntry> ByteEntries(const std::string& trace) {
    std::vector<TraceEntry> entries;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string time, direction, byte;
        fields >> time >> direction >> byte;
        if (direction == "->" || direction == "<-") {
            entries.push_back({direction, byte});
        }
    }
    return entries;
}

// Where the host sends `header` (the first bytes of a block request), or npos.
std::size_t FindSent(const std::vector<TraceEntry>& entries, const std::vector<std::string>& header,
                     std::size_t from = 0) {
    for (std::size_t i = from; i < entries.size(); ++i) {
        std::size_t matched = 0;
        for (std::size_t j = i; j < entries.size() && matched < header.size(); ++j) {
            if (entries[j].direction == "->") {
                if (entries[j].byte != header[matched]) {
                    break;
                }
                ++matched;
            }
        }
        if (matched == header.size() && entries[i].direction == "->") {
            return i;
        }
    }
    return std::string::npos;
}

TextPanelSettings QuietSettings() {
    TextPanelSettings settings;
    settings.verbosity = Verbosity::Quiet;
    return settings;
}

class TraceOfASecuredChip : public ::testing::Test {
protected:
    TraceOfASecuredChip()
        : panel_(out_, err_, QuietSettings()),
          port_(
              target_.port(), trace_,
              [this] { return std::chrono::duration<double, std::milli>(target_.now()).count(); }),
          session_{state_, port_, target_.pump(), panel_} {
        target_.chip().setSecurityBytes(kCode);
        StartUp(session_);
        SelectComportChange(session_, kComDevices[0]);
        SelectDevice(state_, 1);
        ClearBuffer(state_, panel_);
        state_.UserSecurityCode = kCode;
        SelectSecurityClick(session_, SecurityOption::UserDefine);
    }

    SimulatedTarget target_{sim::DeviceKind::JK3};
    std::ostringstream out_, err_, trace_;
    TextPanel panel_;
    TracePort port_;
    ProgramState state_;
    Session session_;
};

TEST_F(TraceOfASecuredChip, TheCodeIsMaskedInTheExchangeAndWhereverItTravelsAsData) {
    ASSERT_EQ(ReadDeviceClick(session_), RunResult::Success);
    ASSERT_EQ(VerifyDeviceClick(session_), RunResult::Success);  // the buffer holds the code
    ASSERT_EQ(EraseDeviceClick(session_), RunResult::Success);
    ASSERT_EQ(ProgramDeviceClick(session_), RunResult::Success);  // programs it back
    ASSERT_EQ(target_.chip().securityBytes(), kCode) << "the job did what it should";

    const std::vector<TraceEntry> entries = ByteEntries(trace_.str());
    // Each run starts with the code: eight bytes out, each back twice, all masked; then the
    // break, which is not secret.
    std::size_t runs = 0;
    std::istringstream raw(trace_.str());
    std::vector<std::string> afterPowerOn;
    bool counting = false;
    for (std::string line; std::getline(raw, line);) {
        if (line.ends_with("DTR on")) {
            counting = true;
            afterPowerOn.clear();
        } else if (counting &&
                   (line.find("->") != std::string::npos || line.find("<-") != std::string::npos)) {
            afterPowerOn.push_back(line.substr(line.size() - 5));
            if (afterPowerOn.size() == 25) {
                counting = false;
                ++runs;
                for (std::size_t k = 0; k < 24; ++k) {
                    EXPECT_EQ(afterPowerOn[k], k % 3 == 0 ? "-> **" : "<- **") << runs << " " << k;
                }
                EXPECT_EQ(afterPowerOn[24], "<- 00") << "the break after run " << runs;
            }
        }
    }
    EXPECT_EQ(runs, 4u);

    // The reply of the read and of the verify for $FFF0..$FFFF: the five echoes, then
    // $FFF0..$FFF5 in the clear, the eight code bytes and the sum masked, $FFFE/F in the clear.
    std::size_t at = 0;
    for (int reply = 0; reply < 2; ++reply) {
        at = FindSent(entries, {"00", "FF", "F0", "FF", "FF"}, at);
        ASSERT_NE(at, std::string::npos) << reply;
        std::vector<std::string> received;
        for (std::size_t i = at; i < entries.size() && received.size() < 5 + 16 + 1; ++i) {
            if (entries[i].direction == "<-") {
                received.push_back(entries[i].byte);
            }
        }
        ASSERT_EQ(received.size(), 22u);
        for (std::size_t k = 0; k < 16; ++k) {
            const bool secret = k >= 6 && k < 14;
            EXPECT_EQ(received[5 + k], secret ? "**" : "FF") << reply << " byte " << k;
        }
        EXPECT_EQ(received[21], "**") << "the sum over the code";
        ++at;
    }

    // The block programmed at $FFF0: its code bytes masked going out and coming back.
    at = FindSent(entries, {"10", "FF", "F0", "FF", "FF"});
    ASSERT_NE(at, std::string::npos);
    std::vector<std::string> sent;
    for (std::size_t i = at; i < entries.size() && sent.size() < 5 + 16; ++i) {
        if (entries[i].direction == "->") {
            sent.push_back(entries[i].byte);
            ASSERT_LT(i + 1, entries.size());
            EXPECT_EQ(entries[i + 1].byte, entries[i].byte) << "the echo is masked alike";
        }
    }
    for (std::size_t k = 0; k < 16; ++k) {
        EXPECT_EQ(sent[5 + k], k >= 6 && k < 14 ? "**" : "FF") << k;
    }

    // And nowhere else: no byte of the code shows up next to its neighbour in the clear.
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        EXPECT_FALSE(entries[i].byte == "11" && entries[i + 1].byte == "22") << i;
        EXPECT_FALSE(entries[i].byte == "77" && entries[i + 1].byte == "88") << i;
    }
}

}  // namespace
}  // namespace tarvo
