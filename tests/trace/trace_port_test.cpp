#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "cli/text_panel.h"
#include "image/clear_buffer.h"
#include "image/device_choice.h"
#include "image/hex_text.h"
#include "link/port_list_entries.h"
#include "operations/operations.h"
#include "operations/port_choice.h"
#include "operations/run_frame.h"
#include "operations/security_select.h"
#include "operations/start_up.h"
#include "resident/resident_host.h"
#include "simlink/simulated_target.h"
#include "tests/operations/s19_files.h"
#include "tests/support/temp_folder.h"
#include "trace/trace_port.h"

namespace tarvo {
namespace {

constexpr SecurityBytes kPortTraceCode{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};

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

// No two neighbouring bytes of kPortTraceCode show one after the other anywhere in `entries`.
void ExpectNoTwoCodeBytesInARow(const std::vector<TraceEntry>& entries) {
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        for (std::size_t k = 0; k + 1 < kPortTraceCode.size(); ++k) {
            EXPECT_FALSE(entries[i].byte == HexByteToStr2(kPortTraceCode[k]) &&
                         entries[i + 1].byte == HexByteToStr2(kPortTraceCode[k + 1]))
                << i;
        }
    }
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
        session_.observers.push_back(&port_);
        target_.chip().setSecurityBytes(kPortTraceCode);
        StartUp(session_);
        SelectComportChange(session_, kComDevices[0]);
        SelectDevice(state_, 1);
        ClearBuffer(state_, panel_);
        state_.UserSecurityCode = kPortTraceCode;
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
    ASSERT_EQ(target_.chip().securityBytes(), kPortTraceCode) << "the job did what it should";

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

    // The reply of the read and of the verify for $FFF0..$FFFF: the five echoes in the clear,
    // then all sixteen bytes and the sum masked, since a byte lost or added on the line would
    // move the code to any place of the reply.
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
        for (std::size_t k = 0; k < 5; ++k) {
            EXPECT_NE(received[k], "**") << reply << " echo " << k;
        }
        for (std::size_t k = 0; k < 16; ++k) {
            EXPECT_EQ(received[5 + k], "**") << reply << " byte " << k;
        }
        EXPECT_EQ(received[21], "**") << "the sum over the code";
        ++at;
    }

    // The block programmed at $FFF0: all its bytes masked going out and coming back.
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
        EXPECT_EQ(sent[5 + k], "**") << k;
    }

    // And nowhere else: no byte of the code shows up next to its neighbour in the clear.
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        EXPECT_FALSE(entries[i].byte == "11" && entries[i + 1].byte == "22") << i;
        EXPECT_FALSE(entries[i].byte == "77" && entries[i + 1].byte == "88") << i;
    }
}

TEST_F(TraceOfASecuredChip, AJobInOnePowerCycleShowsNoByteOfTheCodeEither) {
    session_.host = MakeResidentHost();
    ASSERT_EQ(ReadDeviceClick(session_), RunResult::Success);
    ASSERT_EQ(VerifyDeviceClick(session_), RunResult::Success);
    ASSERT_EQ(EraseDeviceClick(session_), RunResult::Success);
    ASSERT_EQ(ProgramDeviceClick(session_), RunResult::Success);
    ASSERT_EQ(VerifyDeviceClick(session_), RunResult::Success);
    EndResidentPowerCycle(session_);
    ASSERT_EQ(target_.chip().securityBytes(), kPortTraceCode) << "the job did what it should";

    const std::string trace = trace_.str();
    std::size_t powerOns = 0;
    for (std::size_t at = trace.find("DTR on"); at != std::string::npos;
         at = trace.find("DTR on", at + 1)) {
        ++powerOns;
    }
    EXPECT_EQ(powerOns, 2u) << "the port's opening and the job's one power-on";
    // The code read, checked by each later operation, CRC'd and programmed back: no two of its
    // neighbouring bytes show anywhere.
    const std::vector<TraceEntry> entries = ByteEntries(trace);
    ExpectNoTwoCodeBytesInARow(entries);
}

// The lines of a trace from its first byte entry on, times cut off: "-> 5A", "baud 57600".
std::vector<std::string> BytesAndSpeeds(const std::string& trace) {
    std::vector<std::string> lines;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find_first_not_of(" .0123456789");
        if (!line.starts_with("#") && at != std::string::npos &&
            (line.compare(at, 2, "->") == 0 || line.compare(at, 2, "<-") == 0 ||
             line.compare(at, 5, "baud ") == 0)) {
            lines.push_back(line.substr(at));
        }
    }
    return lines;
}

// The program blocks of a session on the fast line: the handshake, the probe's and the blocks'
// answers and the monitor's break on the way back show; the data and check bytes of the block
// over the code, their echoes and its answer do not, and no byte of the code shows anywhere.
TEST_F(TraceOfASecuredChip, TheFastLineShowsItsConversationAndMasksOnlyTheCode) {
    session_.host = MakeResidentHost();
    session_.lineSpeed = LineSpeedChoice::Auto();
    ASSERT_EQ(ReadDeviceClick(session_), RunResult::Success);
    ASSERT_EQ(EraseDeviceClick(session_), RunResult::Success);
    ASSERT_EQ(ProgramDeviceClick(session_), RunResult::Success);  // and the code back
    ASSERT_EQ(VerifyDeviceClick(session_), RunResult::Success);
    EndResidentPowerCycle(session_);
    ASSERT_EQ(target_.chip().securityBytes(), kPortTraceCode) << "the job did what it should";

    const std::vector<std::string> lines = BytesAndSpeeds(trace_.str());
    // The read goes first, over the page reader; the program blocks' server comes after the
    // read's way back.
    const auto reader = std::find(lines.begin(), lines.end(), "baud 57600");
    ASSERT_NE(reader, lines.end()) << trace_.str();
    const auto fast = std::find(reader + 1, lines.end(), "baud 57600");
    ASSERT_NE(fast, lines.end()) << trace_.str();
    EXPECT_EQ(std::vector<std::string>(fast + 1, fast + 7),
              (std::vector<std::string>{"-> 5A", "<- 5A", "<- A5", "-> 3C", "<- 3C", "<- C3"}))
        << "the handshake";
    const auto back = std::find(fast, lines.end(), "baud 9600");
    ASSERT_NE(back, lines.end());
    ASSERT_LT(back + 1, lines.end());
    EXPECT_EQ(back[1], "<- 00") << "the monitor's break after the server's silence";

    // The answers of the blocks at the fast speed, in the clear and masked. The probe goes a
    // byte per echo, so its answer comes after its check byte and that byte's echo; a program
    // block goes as one burst, so its answer comes after its 22 bytes and their 22 echoes.
    const auto answersBlock = [fast](std::vector<std::string>::const_iterator at) {
        if (at[-1].starts_with("<-") && at[-2].starts_with("->")) {
            return true;
        }
        if (at - fast < 45) {
            return false;
        }
        for (int k = 1; k <= 44; ++k) {
            if (!at[-k].starts_with(k <= 22 ? "<-" : "->")) {
                return false;
            }
        }
        return true;
    };
    int shown = 0;
    int masked = 0;
    for (auto at = fast + 7; at < back; ++at) {
        if ((*at == "<- FF" || *at == "<- **") && answersBlock(at)) {
            (*at == "<- FF" ? shown : masked)++;
        }
    }
    EXPECT_GT(shown, 10) << "the blocks beside the code, and the probe, answer in the clear";
    EXPECT_GE(masked, 1) << "the block over the code answers masked";

    // The block over $FFF0..$FFFF, one burst: its header in the clear, its data and its check
    // byte (minus the block's sum, the code's sum within it) masked going out, and every echo
    // masked coming back.
    const std::vector<TraceEntry> entries = ByteEntries(trace_.str());
    const std::size_t block = FindSent(entries, {"FF", "F0", "0A", "FF", "FF"});
    ASSERT_NE(block, std::string::npos) << trace_.str();
    ASSERT_LE(block + 44, entries.size());
    std::vector<std::string> sent;
    for (std::size_t k = 0; k < 22; ++k) {
        ASSERT_EQ(entries[block + k].direction, "->") << "block byte " << k;
        sent.push_back(entries[block + k].byte);
        EXPECT_EQ(entries[block + 22 + k].direction, "<-") << "the echo of block byte " << k;
        EXPECT_EQ(entries[block + 22 + k].byte, "**") << "the echo of block byte " << k;
    }
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_NE(sent[k], "**") << "header byte " << k;
    }
    for (std::size_t k = 5; k < 21; ++k) {
        EXPECT_EQ(sent[k], "**") << "data byte " << k - 5;
    }
    EXPECT_EQ(sent[21], "**") << "the check byte";
    ExpectNoTwoCodeBytesInARow(entries);
}

// A session's read, erase, program and verify on the fast line (auto) on a chip secured with
// kPortTraceCode, with `faults` on the line, through a trace.
struct FastJobRun {
    bool succeeded = false;
    SecurityBytes codeAfter{};
    std::string trace;
    std::vector<sim::TraceEntry> hostBytes;  // every frame the host sent, in order
};

FastJobRun RunFastJob(const std::function<void(sim::Faults&)>& faults = {}) {
    SimulatedTarget target{sim::DeviceKind::JK3};
    std::ostringstream out, err, trace;
    TextPanel panel(out, err, QuietSettings());
    TracePort port(target.port(), trace, [&target] {
        return std::chrono::duration<double, std::milli>(target.now()).count();
    });
    ProgramState state;
    Session session{state, port, target.pump(), panel};
    session.observers.push_back(&port);
    target.chip().setSecurityBytes(kPortTraceCode);
    if (faults) {
        faults(target.faults());
    }
    StartUp(session);
    SelectComportChange(session, kComDevices[0]);
    SelectDevice(state, 1);
    ClearBuffer(state, panel);
    state.UserSecurityCode = kPortTraceCode;
    SelectSecurityClick(session, SecurityOption::UserDefine);
    session.host = MakeResidentHost();
    session.lineSpeed = LineSpeedChoice::Auto();
    FastJobRun run;
    run.succeeded = ReadDeviceClick(session) == RunResult::Success &&
                    EraseDeviceClick(session) == RunResult::Success &&
                    ProgramDeviceClick(session) == RunResult::Success &&
                    VerifyDeviceClick(session) == RunResult::Success;
    EndResidentPowerCycle(session);
    run.codeAfter = target.chip().securityBytes();
    run.trace = trace.str();
    for (const sim::TraceEntry& entry : target.trace().entries()) {
        if (entry.direction == sim::Direction::HostToChip) {
            run.hostBytes.push_back(entry);
        }
    }
    return run;
}

// The block over $FFF0..$FFFF misread by the chip on the pin (a code byte, while the host hears
// it as sent): the server answers $80 and programs nothing, the host sends the block again and
// it is programmed. Both blocks are followed: each one's header shows, its data, check byte,
// their echoes and its answer are masked, and no byte of the code shows anywhere.
TEST(TraceOfTheFastLine, ABlockOverTheCodeRefusedAndSentAgainShowsNothingOfTheCode) {
    const std::vector<std::uint8_t> header{0xFF, 0xF0, 0x0A, 0xFF, 0xFF};
    const FastJobRun clean = RunFastJob();
    ASSERT_TRUE(clean.succeeded);
    std::size_t codeByte = clean.hostBytes.size();
    for (std::size_t i = 0; i + header.size() < clean.hostBytes.size(); ++i) {
        bool matches = clean.hostBytes[i].onPin;
        for (std::size_t k = 0; k < header.size() && matches; ++k) {
            matches = clean.hostBytes[i + k].byte == header[k];
        }
        if (matches) {
            codeByte = i + header.size() + 6;  // $FFF6
            break;
        }
    }
    ASSERT_LT(codeByte, clean.hostBytes.size()) << "no block over the code at the fast speed";

    const FastJobRun refused =
        RunFastJob([codeByte](sim::Faults& faults) { faults.misreadOnPin(codeByte, 0x80); });
    ASSERT_TRUE(refused.succeeded) << refused.trace;
    EXPECT_EQ(refused.codeAfter, kPortTraceCode) << "the block sent again programmed the code";

    const std::vector<TraceEntry> entries = ByteEntries(refused.trace);
    int blocks = 0;
    for (std::size_t at = FindSent(entries, {"FF", "F0", "0A", "FF", "FF"});
         at != std::string::npos; at = FindSent(entries, {"FF", "F0", "0A", "FF", "FF"}, at + 1)) {
        // Each program block at the fast speed goes as one burst: its 22 bytes, their 22
        // echoes, then the answer.
        ASSERT_LE(at + 45, entries.size());
        for (std::size_t k = 0; k < 22; ++k) {
            ASSERT_EQ(entries[at + k].direction, "->") << blocks << " " << k;
            const bool secret = k >= 5;
            EXPECT_EQ(entries[at + k].byte == "**", secret) << blocks << " byte " << k;
            EXPECT_EQ(entries[at + 22 + k].direction, "<-") << blocks << " echo " << k;
            EXPECT_EQ(entries[at + 22 + k].byte, "**") << blocks << " echo " << k;
        }
        EXPECT_EQ(entries[at + 44].direction, "<-");
        EXPECT_EQ(entries[at + 44].byte, "**") << blocks << ": the answer";
        ++blocks;
    }
    EXPECT_EQ(blocks, 2) << "the block refused and the block sent again";
    // The $80 and the block sent again fit: the follower is sure of the line, and the monitor's
    // break after the server's silence shows.
    const std::vector<std::string> lines = BytesAndSpeeds(refused.trace);
    const std::vector<std::string> sentAgain{"-> FF", "-> F0", "-> 0A", "-> FF", "-> FF"};
    const auto second =
        std::find_end(lines.begin(), lines.end(), sentAgain.begin(), sentAgain.end());
    ASSERT_NE(second, lines.end());
    const auto back = std::find(second, lines.end(), "baud 9600");
    ASSERT_LT(back + 1, lines.end());
    EXPECT_EQ(back[1], "<- 00") << "the monitor's break after the block sent again";
    EXPECT_NE(refused.trace.find("resend"), std::string::npos) << refused.trace;
    ExpectNoTwoCodeBytesInARow(entries);
}

// A run of Read or Verify from a file covering the vectors on a chip secured with `code`, with
// `faults` on the line, through a trace; what the trace shows, and the simulated line's record.
struct FaultedRun {
    std::string trace;
    std::vector<sim::TraceEntry> line;
};

enum class TracedOperation { Read, VerifyFile };

FaultedRun RunTraced(TracedOperation operation, const SecurityBytes& code,
                     const std::vector<std::string>& faults, const std::string& vectorFile) {
    SimulatedTarget target{sim::DeviceKind::JK3};
    std::ostringstream out, err, trace;
    TextPanel panel(out, err, QuietSettings());
    TracePort port(target.port(), trace, [&target] {
        return std::chrono::duration<double, std::milli>(target.now()).count();
    });
    ProgramState state;
    Session session{state, port, target.pump(), panel};
    session.observers.push_back(&port);
    target.chip().setSecurityBytes(code);
    for (const std::string& fault : faults) {
        std::string why;
        EXPECT_TRUE(target.faults().addFromText(fault, why)) << why;
    }
    StartUp(session);
    SelectComportChange(session, kComDevices[0]);
    SelectDevice(state, 1);
    ClearBuffer(state, panel);
    state.UserSecurityCode = code;
    SelectSecurityClick(session, SecurityOption::UserDefine);
    if (operation == TracedOperation::Read) {
        ReadDeviceClick(session);
    } else {
        state.FileLoaded = true;
        state.FilePath = vectorFile;
        state.FileNameText = "vectors.s19";
        VerifyDeviceClick(session);
    }
    return {trace.str(), target.trace().entries()};
}

// How many chip bytes went out before the host had sent the whole request for $FFF0..$FFFF.
std::size_t ChipBytesBeforeTheVectorRequest(const std::vector<sim::TraceEntry>& line) {
    std::vector<std::uint8_t> host;
    std::size_t chip = 0;
    for (const sim::TraceEntry& entry : line) {
        if (entry.direction == sim::Direction::ChipToHost) {
            ++chip;
            continue;
        }
        host.push_back(entry.byte);
        const std::vector<std::uint8_t> request{0x00, 0xFF, 0xF0, 0xFF, 0xFF};
        if (host.size() >= 5 && std::equal(request.begin(), request.end(), host.end() - 5)) {
            return chip;
        }
    }
    ADD_FAILURE() << "no request for the vectors";
    return 0;
}

// Where the trace shows a byte of `code` in the clear that is not the echo of the byte the host
// has just sent (nor that echo garbled with `garble`), or "" when it nowhere does.
std::string CodeInTheClear(const std::string& trace, const SecurityBytes& code,
                           std::uint8_t garble = 0) {
    std::string lastSent;
    for (const TraceEntry& entry : ByteEntries(trace)) {
        if (entry.direction == "->") {
            lastSent = entry.byte;
            continue;
        }
        for (std::uint8_t value : code) {
            const bool echo = !lastSent.empty() &&
                              (entry.byte == lastSent ||
                               entry.byte == HexByteToStr2(HexStr2ToByte(lastSent) ^ garble));
            if (entry.byte == HexByteToStr2(value) && !echo) {
                return "<- " + entry.byte;
            }
        }
    }
    return "";
}

TEST(TraceOfADisturbedLine, NoByteOfTheCodeShowsWhateverTheLineLosesOrGarbles) {
    const SecurityBytes code{0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x07, 0x18};
    testing::TempFolder folder;
    std::vector<std::uint8_t> vectors(16, 0xFF);
    std::copy(code.begin(), code.end(), vectors.begin() + 6);
    const std::string vectorFile = folder.write("vectors.s19", {testing::S1Line(0xFFF0, vectors)});

    for (TracedOperation operation : {TracedOperation::Read, TracedOperation::VerifyFile}) {
        const FaultedRun clean = RunTraced(operation, code, {}, vectorFile);
        ASSERT_EQ(CodeInTheClear(clean.trace, code), "");
        const std::size_t request = ChipBytesBeforeTheVectorRequest(clean.line);
        // From the previous reply's end to past the vectors' sum, each chip byte lost, then
        // garbled, then lost with a later one garbled.
        for (std::size_t n = request - 8; n < request + 20; ++n) {
            const std::string at = std::to_string(n);
            const std::pair<std::vector<std::string>, std::uint8_t> cases[] = {
                {{"drop=chip:" + at}, 0},
                {{"corrupt=chip:" + at + ":01"}, 0x01},
                {{"drop=chip:" + at, "corrupt=chip:" + std::to_string(n + 3) + ":10"}, 0x10},
            };
            for (const auto& [faults, garble] : cases) {
                const FaultedRun run = RunTraced(operation, code, faults, vectorFile);
                EXPECT_EQ(CodeInTheClear(run.trace, code, garble), "")
                    << (operation == TracedOperation::Read ? "read" : "verify file") << " with "
                    << faults.front() << (faults.size() > 1 ? " and " + faults.back() : "");
            }
        }
    }
}

// A speed change is a line of the trace before the bytes that go at it; one the port turns
// down is a line too, with the port's words, and the bytes after it go at the old speed.
TEST(TraceOfTheLineSpeed, ShowsEachChangeAndEachRefusalWhereItHappens) {
    SimulatedTarget target(sim::DeviceKind::JK3);
    std::ostringstream trace;
    TracePort port(target.port(), trace, [] { return 0.0; });
    ASSERT_TRUE(port.open());
    ASSERT_TRUE(port.setBaudRate(19200));
    ASSERT_TRUE(port.setBaudRate(19200));  // set already: no line
    port.writeByte(0x4A);
    EXPECT_FALSE(port.setBaudRate(115200));
    const std::string refusal = port.baudRateError();
    EXPECT_NE(refusal.find("9600, 19200, 38400 or 57600"), std::string::npos) << refusal;
    EXPECT_EQ(target.line().hostBaud(), 19200u) << "the refusal kept the speed";
    port.writeByte(0x4B);
    ASSERT_TRUE(port.setBaudRate(9600));

    std::vector<std::string> lines;
    std::istringstream in(trace.str());
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("#") &&
            (line.find("baud") != std::string::npos || line.find("->") != std::string::npos)) {
            lines.push_back(line.substr(line.find_first_not_of(" .0123456789")));
        }
    }
    EXPECT_EQ(lines,
              (std::vector<std::string>{"baud 19200", "-> 4A", "baud 115200 refused: " + refusal,
                                        "-> 4B", "baud 9600"}));
}

}  // namespace
}  // namespace tarvo
