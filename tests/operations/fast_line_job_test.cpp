// A job on the resident routine whose program blocks go over the fast line, on the simulated
// chip: erase, blank check, program and verify at each speed end with the same texts and the
// same flash as at 9600; a chip clock that fails the handshake steps auto down and takes an
// explicit speed back to 9600; an answer the host does not take is sent again once, and a
// block whose answer fails twice ends as the program error. The target is left unpowered.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "operations/run_frame.h"
#include "resident/resident_host.h"
#include "tests/operations/operation_bench.h"
#include "tests/operations/run_shown.h"
#include "tests/operations/s19_files.h"
#include "tests/support/temp_folder.h"

namespace tarvo {
namespace {

using namespace testing;

// Two full rows and a row's second half in the flash, and the reset vector.
std::vector<std::string> FileLines(std::uint16_t flashStart) {
    std::vector<std::string> lines{"S0030000FC"};
    for (unsigned offset : {0x000u, 0x020u, 0x050u}) {
        const auto at = static_cast<std::uint16_t>(flashStart + offset);
        lines.push_back(S1Line(at, Pattern(at, offset == 0x050 ? 16 : 32)));
    }
    lines.push_back(S1Line(0xFFFE, {static_cast<std::uint8_t>(flashStart >> 8), 0x00}));
    lines.push_back("S9030000FC");
    return lines;
}

struct Job {
    std::vector<RunShown> shown;  // erase, blank check, program, verify
    std::vector<std::string> details;
    std::vector<std::uint8_t> flash;
    std::vector<sim::TraceEntry> chipBytes;  // every frame the chip sent, in order
    std::vector<sim::TraceEntry> hostBytes;  // and the host
    bool leftUnpowered = false;
};

using Click = RunResult (*)(Session&);
const std::vector<Click> kEraseBlankProgramVerify{EraseDeviceClick, BlankDeviceClick,
                                                  ProgramDeviceClick, VerifyDeviceClick};

Job RunJob(sim::DeviceKind kind, LineSpeedChoice speed,
           const std::function<void(sim::Faults&)>& faults = {},
           const std::vector<Click>& clicks = kEraseBlankProgramVerify, bool pipeline = false) {
    TempFolder folder;
    OperationBench bench(kind);
    bench.session.host = MakeResidentHost();
    bench.session.routineBursts = pipeline;
    bench.session.lineSpeed = speed;
    bench.openFile(folder.write("job.s19", FileLines(bench.state.Device.FlashStart)));
    if (faults) {
        faults(bench.target.faults());
    }
    Job job;
    for (Click click : clicks) {
        bench.panel.forget();
        const RunResult result = click(bench.session);
        job.shown.push_back(Shown(bench.panel, result));
        job.details.insert(job.details.end(), bench.panel.details.begin(),
                           bench.panel.details.end());
    }
    EndResidentPowerCycle(bench.session);
    job.leftUnpowered = bench.leftIdleAndUnpowered();
    const CurrentDevice& device = bench.state.Device;
    for (unsigned a = device.FlashStart; a <= device.FlashEnd; ++a) {
        job.flash.push_back(bench.target.chip().flash(static_cast<std::uint16_t>(a)));
    }
    for (const sim::TraceEntry& entry : bench.target.trace().entries()) {
        if (entry.direction == sim::Direction::ChipToHost) {
            job.chipBytes.push_back(entry);
        } else {
            job.hostBytes.push_back(entry);
        }
    }
    return job;
}

bool HasDetail(const Job& job, const std::string& text) {
    return std::find(job.details.begin(), job.details.end(), text) != job.details.end();
}

// The chip-side positions of the server's answers to the program blocks, in a job without
// faults (the job powers the chip on once).
std::vector<std::size_t> AnswerPositions(const Job& job) {
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < job.chipBytes.size(); ++i) {
        if (job.chipBytes[i].onPin && job.chipBytes[i].byte == 0xFF) {
            positions.push_back(i);
        }
    }
    return positions;
}

// The host-side position of the `index`-th byte the host sent on the pin, in a job without
// faults.
std::size_t PinHostPosition(const Job& job, std::size_t index) {
    for (std::size_t i = 0; i < job.hostBytes.size(); ++i) {
        if (job.hostBytes[i].onPin && index-- == 0) {
            return i;
        }
    }
    return job.hostBytes.size();
}

TEST(FastLineJob, EachSpeedEndsAsNinetySixHundredDoesWithTheSameFlash) {
    for (sim::DeviceKind kind : {sim::DeviceKind::JK3, sim::DeviceKind::JK1}) {
        const Job slow = RunJob(kind, LineSpeedChoice::Fixed(kMonitorBaud));
        ASSERT_EQ(slow.shown.back().result, RunResult::Success);
        EXPECT_TRUE(slow.details.empty());
        for (unsigned baud : {19200u, 38400u, 57600u}) {
            SCOPED_TRACE(std::string(sim::DeviceName(kind)) + " at " + std::to_string(baud));
            const Job fast = RunJob(kind, LineSpeedChoice::Fixed(baud));
            EXPECT_EQ(fast.shown, slow.shown);
            EXPECT_EQ(fast.flash, slow.flash);
            EXPECT_EQ(fast.details,
                      std::vector<std::string>{"Line speed: " + std::to_string(baud) +
                                               " baud kept for the program blocks (its "
                                               "handshake passed)"});
            // The probe, then five half rows of the flash (two full rows and one half) and the
            // reset vector.
            EXPECT_EQ(AnswerPositions(fast).size(), 7u);
            EXPECT_TRUE(fast.leftUnpowered);
        }
    }
}

// A chip clock 6 % slow reads a byte's bit 7 from its stop bit at every fast speed, so it
// takes the handshake's first byte for a block's first and answers nothing: auto steps down
// through all three and keeps 9600, an explicit 57,600 goes back to 9600; both jobs end as at
// 9600.
TEST(FastLineJob, AFailedHandshakeStepsDownOrKeepsNinetySixHundredAndStillSucceeds) {
    const Job slow = RunJob(sim::DeviceKind::JK3, LineSpeedChoice::Fixed(kMonitorBaud));
    const auto slowClock = [](sim::Faults& faults) { faults.offsetChipClock(-6); };
    const std::string wrong = "no answer to the handshake";

    const Job automatic = RunJob(sim::DeviceKind::JK3, LineSpeedChoice::Auto(), slowClock);
    EXPECT_EQ(automatic.shown, slow.shown);
    EXPECT_EQ(automatic.flash, slow.flash);
    EXPECT_EQ(automatic.details,
              std::vector<std::string>{"Line speed: 9600 baud kept (57600 baud: " + wrong +
                                       "; 38400 baud: " + wrong + "; 19200 baud: " + wrong + ")"});
    EXPECT_TRUE(automatic.leftUnpowered);

    const Job chosen = RunJob(sim::DeviceKind::JK3, LineSpeedChoice::Fixed(57600), slowClock);
    EXPECT_EQ(chosen.shown, slow.shown);
    EXPECT_EQ(chosen.flash, slow.flash);
    EXPECT_TRUE(HasDetail(chosen, "Line speed: 9600 baud kept (57600 baud: " + wrong + ")"));
    EXPECT_TRUE(AnswerPositions(chosen).empty());
    EXPECT_TRUE(chosen.leftUnpowered);
}

// The chip's clock 2 % slow and 2, 4 and 6 % fast: the server's cells and the host's UART both
// hold at 57,600, so auto keeps it, and the job ends as at 9600 on the same clock (the
// monitor's frames keep 9600). 6 % slow steps auto down to 9600 (the test above); 3 to 5 %
// slow, the test below.
TEST(FastLineJob, AnAutoJobKeepsFiftySevenSixHundredWhereTheChipsClockHolds) {
    for (int percent : {-2, 2, 4, 6}) {
        SCOPED_TRACE(std::to_string(percent) + " %");
        const auto clock = [percent](sim::Faults& faults) { faults.offsetChipClock(percent); };
        const Job slow = RunJob(sim::DeviceKind::JK3, LineSpeedChoice::Fixed(kMonitorBaud), clock);
        ASSERT_EQ(slow.shown.back().result, RunResult::Success);
        const Job automatic = RunJob(sim::DeviceKind::JK3, LineSpeedChoice::Auto(), clock);
        EXPECT_EQ(automatic.shown, slow.shown);
        EXPECT_EQ(automatic.flash, slow.flash);
        EXPECT_EQ(automatic.details,
                  std::vector<std::string>{"Line speed: 57600 baud kept for the program blocks "
                                           "(its handshake passed)"});
        EXPECT_TRUE(automatic.leftUnpowered);
    }
}

// A chip clock a few percent slow: the server samples bit 7 up to 17 % of a cell late at
// 57,600 (and later still the slower its clock), so from about 3.5 % slow it may read a 0 in
// bit 7 from the stop bit, as 1, in some bytes and not in others. Each such misread adds $80 to
// the block's sum; modulo 256 two of them cancelled, and a block with two was programmed as
// read and answered $FF (the rows marked: success over wrong flash, at 38,400 too). Modulo 255
// no number of them cancels: the block is refused and sent again, auto steps down where a
// second one is refused, and the job ends as at 9600 on the same clock; a program run without
// the verify holds the file too.
TEST(FastLineJob, AnAutoJobOnAChipClockAFewPercentSlowEndsAsAtNinetySixHundred) {
    const std::string kept57600 =
        "Line speed: 57600 baud kept for the program blocks (its handshake passed)";
    const auto refused = [](const std::string& block, unsigned baud) {
        return "Program block " + block + " at " + std::to_string(baud) +
               " baud: answer $B0 (received otherwise than sent, not programmed)";
    };
    struct Case {
        sim::DeviceKind device;
        int permille;
        std::vector<std::string> details;
    };
    const Case cases[] = {
        {sim::DeviceKind::JK3, -30, {kept57600}},
        {sim::DeviceKind::JK3,
         -35,  // was success over wrong flash
         {kept57600, refused("$EC00..$EC0F", 57600) + ", sent again",
          refused("$EC00..$EC0F", 57600) +
              ", the second wrong answer at 57600 baud: sent again at 38400 baud"}},
        {sim::DeviceKind::JK1,
         -37,  // was success over wrong flash
         {kept57600, refused("$F600..$F60F", 57600) + ", sent again",
          refused("$F600..$F60F", 57600) +
              ", the second wrong answer at 57600 baud: sent again at 38400 baud"}},
        {sim::DeviceKind::JK3,
         -40,
         {"Line speed: 38400 baud kept for the program blocks (57600 baud: a wrong answer to the "
          "probe block; its handshake passed)"}},
        {sim::DeviceKind::JK3,
         -45,
         {"Line speed: 38400 baud kept for the program blocks (57600 baud: no answer to the "
          "handshake; its handshake passed)"}},
        {sim::DeviceKind::JK3,
         -50,  // was success over wrong flash at 38,400
         {"Line speed: 19200 baud kept for the program blocks (57600 baud: no answer to the "
          "handshake; 38400 baud: a wrong answer to the probe block; its handshake passed)"}},
    };
    const std::vector<Click> noVerify{EraseDeviceClick, BlankDeviceClick, ProgramDeviceClick};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(sim::DeviceName(c.device)) + ", " + std::to_string(c.permille) +
                     " per mille");
        const auto clock = [&c](sim::Faults& faults) {
            faults.offsetChipClockPermille(c.permille);
        };
        const Job slow = RunJob(c.device, LineSpeedChoice::Fixed(kMonitorBaud), clock);
        ASSERT_EQ(slow.shown.back().result, RunResult::Success);
        const Job automatic = RunJob(c.device, LineSpeedChoice::Auto(), clock);
        EXPECT_EQ(automatic.shown, slow.shown);
        EXPECT_EQ(automatic.flash, slow.flash);
        EXPECT_EQ(automatic.details, c.details);
        EXPECT_TRUE(automatic.leftUnpowered);
        const Job unverified = RunJob(c.device, LineSpeedChoice::Auto(), clock, noVerify);
        EXPECT_EQ(unverified.shown.back().result, RunResult::Success);
        EXPECT_EQ(unverified.flash, slow.flash) << "a success over wrong flash";
    }
}

// The first block's answer corrupted: sent again at the fast speed. Lost: the way back, and
// the block again at 9600. Both jobs end as without the fault. Corrupted twice: the program
// error, and a verify that finds the row unprogrammed.
TEST(FastLineJob, AnAnswerThatFailsIsSentAgainOnceAndTwiceIsTheProgramError) {
    const LineSpeedChoice speed = LineSpeedChoice::Fixed(57600);
    const Job clean = RunJob(sim::DeviceKind::JK3, speed);
    const std::vector<std::size_t> answers = AnswerPositions(clean);
    ASSERT_GE(answers.size(), 2u);
    const std::size_t first = answers[1];  // the first block's, after the probe's
    const std::string block = "Program block $EC00..$EC0F at 57600 baud: ";

    const Job corrupted = RunJob(sim::DeviceKind::JK3, speed, [first](sim::Faults& faults) {
        faults.corruptByte(sim::Direction::ChipToHost, first, 0x01);
    });
    EXPECT_EQ(corrupted.shown, clean.shown);
    EXPECT_EQ(corrupted.flash, clean.flash);
    EXPECT_TRUE(HasDetail(corrupted, block + "answer $FE, sent again"));
    EXPECT_TRUE(corrupted.leftUnpowered);

    const Job lost = RunJob(sim::DeviceKind::JK3, speed, [first](sim::Faults& faults) {
        faults.dropByte(sim::Direction::ChipToHost, first);
    });
    EXPECT_EQ(lost.shown, clean.shown);
    EXPECT_EQ(lost.flash, clean.flash);
    EXPECT_TRUE(HasDetail(lost, block + "no answer, sent again at 9600 baud after the way back"));
    EXPECT_TRUE(lost.leftUnpowered);

    const Job twice = RunJob(sim::DeviceKind::JK3, speed, [first](sim::Faults& faults) {
        faults.corruptByte(sim::Direction::ChipToHost, first, 0x01);
        faults.corruptByte(sim::Direction::ChipToHost, first + 1, 0x01);
    });
    ASSERT_EQ(twice.shown.size(), 4u);
    EXPECT_NE(twice.shown[2].result, RunResult::Success);
    // The program error names the address after the block, $EC00..$EC1F, as at 9600.
    EXPECT_EQ(twice.shown[2].errors, std::vector<std::string>{"Program Error Address : $EC20"});
    EXPECT_TRUE(HasDetail(twice, block + "answer $FE, sent again"));
    EXPECT_TRUE(twice.leftUnpowered);
}

// A program block goes as one burst at the fast speed, --pipeline or not. Its check byte lost
// on the line: the last echo never comes, the server holds the block short and programs none
// of it, and the host, waiting for the echo no longer than for any at the fast speed, is back
// at 9600 for the monitor's break; the block goes again there and the job ends as without the
// fault. A data byte lost: the next byte's echo comes in its place, changed, and the run fails
// at once with the power cut and the row unprogrammed, as a changed echo in any burst does.
TEST(FastLineJob, ABlockWhoseLastBytesAreLostFallsBackAndAChangedEchoFailsTheRun) {
    const LineSpeedChoice speed = LineSpeedChoice::Fixed(57600);
    // On the pin: the handshake's two bytes, the probe's 22, then the first block's 22.
    constexpr std::size_t kFirstBlock = 2 + 22;
    for (bool pipeline : {false, true}) {
        SCOPED_TRACE(pipeline ? "with --pipeline" : "without --pipeline");
        const Job clean =
            RunJob(sim::DeviceKind::JK3, speed, {}, kEraseBlankProgramVerify, pipeline);
        ASSERT_EQ(clean.shown.back().result, RunResult::Success);
        const std::size_t check = PinHostPosition(clean, kFirstBlock + 21);
        const std::size_t data = PinHostPosition(clean, kFirstBlock + 5);

        const Job lostCheck = RunJob(
            sim::DeviceKind::JK3, speed,
            [check](sim::Faults& faults) { faults.dropByte(sim::Direction::HostToChip, check); },
            kEraseBlankProgramVerify, pipeline);
        EXPECT_EQ(lostCheck.shown, clean.shown);
        EXPECT_EQ(lostCheck.flash, clean.flash);
        EXPECT_TRUE(HasDetail(lostCheck,
                              "Program block $EC00..$EC0F at 57600 baud: its last "
                              "echoes missing, sent again at 9600 baud after the "
                              "way back"));
        EXPECT_TRUE(lostCheck.leftUnpowered);

        const Job lostData = RunJob(
            sim::DeviceKind::JK3, speed,
            [data](sim::Faults& faults) { faults.dropByte(sim::Direction::HostToChip, data); },
            kEraseBlankProgramVerify, pipeline);
        ASSERT_EQ(lostData.shown.size(), 4u);
        EXPECT_EQ(lostData.shown[2].result, RunResult::CommunicationError);
        EXPECT_TRUE(std::all_of(lostData.flash.begin(), lostData.flash.end(),
                                [](std::uint8_t value) { return value == 0xFF; }));
        EXPECT_TRUE(lostData.leftUnpowered);
    }
}

// A data byte the chip misreads on the pin while the host hears it as sent: the block's sum
// is not zero, the server programs none of it and answers $B0, and the block goes again at the
// same speed; the job ends as without the fault, its verify left out too (the check, not the
// verify, kept the flash right). Misread in the block sent again as well: at an explicit
// speed the program error, and with auto the step down to 38,400, where the block goes again
// and the job ends as without the fault.
TEST(FastLineJob, ABlockTheChipMisreadsIsSentAgainAndTwiceStepsAutoDown) {
    const Job clean = RunJob(sim::DeviceKind::JK3, LineSpeedChoice::Fixed(57600));
    // The handshake's two bytes, the probe's 22, then the first block: its fourth data byte
    // (after five of header), with bit 7 inverted; the block sent again follows at once.
    const std::size_t misread = PinHostPosition(clean, 2 + 22 + 5 + 3);
    ASSERT_LT(misread + 22, clean.hostBytes.size());
    const auto once = [misread](sim::Faults& faults) { faults.misreadOnPin(misread, 0x80); };
    const auto twice = [misread](sim::Faults& faults) {
        faults.misreadOnPin(misread, 0x80);
        faults.misreadOnPin(misread + 22, 0x80);
    };
    const std::string block =
        "Program block $EC00..$EC0F at 57600 baud: answer $B0 (received otherwise than sent, "
        "not programmed)";

    const Job again = RunJob(sim::DeviceKind::JK3, LineSpeedChoice::Fixed(57600), once);
    EXPECT_EQ(again.shown, clean.shown);
    EXPECT_EQ(again.flash, clean.flash);
    EXPECT_TRUE(HasDetail(again, block + ", sent again"));
    EXPECT_TRUE(again.leftUnpowered);

    const std::vector<Click> noVerify{EraseDeviceClick, BlankDeviceClick, ProgramDeviceClick};
    const Job unverified =
        RunJob(sim::DeviceKind::JK3, LineSpeedChoice::Fixed(57600), once, noVerify);
    ASSERT_EQ(unverified.shown.size(), 3u);
    EXPECT_EQ(unverified.shown[2], clean.shown[2]);
    EXPECT_EQ(unverified.flash, clean.flash);

    const Job chosen = RunJob(sim::DeviceKind::JK3, LineSpeedChoice::Fixed(57600), twice);
    EXPECT_EQ(chosen.shown[2].errors, std::vector<std::string>{"Program Error Address : $EC20"});
    EXPECT_TRUE(chosen.leftUnpowered);

    const Job automatic = RunJob(sim::DeviceKind::JK3, LineSpeedChoice::Auto(), twice);
    EXPECT_EQ(automatic.shown, clean.shown);
    EXPECT_EQ(automatic.flash, clean.flash);
    EXPECT_TRUE(HasDetail(automatic, block + ", sent again"));
    EXPECT_TRUE(HasDetail(automatic, block + ", the second wrong answer at 57600 baud: sent again "
                                             "at 38400 baud"));
    EXPECT_TRUE(automatic.leftUnpowered);
}

// The same file programmed three times without an erase: the first sends always go, as at
// 9600, but by the third a corrupted answer finds no room for a resend in the row's 4 ms
// (each program: the probe's pass of 60 us and two halves of 660 us), and the block is the
// program error.
TEST(FastLineJob, AResendThatWouldPassTheRowsHighVoltageTimeIsNotMade) {
    const std::vector<Click> thrice{EraseDeviceClick, ProgramDeviceClick, ProgramDeviceClick,
                                    ProgramDeviceClick};
    const LineSpeedChoice speed = LineSpeedChoice::Fixed(57600);
    const Job slow = RunJob(sim::DeviceKind::JK3, LineSpeedChoice::Fixed(kMonitorBaud), {}, thrice);
    const Job clean = RunJob(sim::DeviceKind::JK3, speed, {}, thrice);
    EXPECT_EQ(clean.shown, slow.shown);
    EXPECT_EQ(clean.flash, slow.flash);
    // Each program: the probe, then its six blocks' answers.
    const std::vector<std::size_t> answers = AnswerPositions(clean);
    ASSERT_EQ(answers.size(), 21u);
    const Job third = RunJob(
        sim::DeviceKind::JK3, speed,
        [&answers](sim::Faults& faults) {
            faults.corruptByte(sim::Direction::ChipToHost, answers[15], 0x01);
        },
        thrice);
    EXPECT_EQ(third.shown[2], clean.shown[2]);
    EXPECT_EQ(third.shown[3].errors, std::vector<std::string>{"Program Error Address : $EC20"});
    EXPECT_TRUE(HasDetail(third,
                          "Program block $EC00..$EC0F at 57600 baud: answer $FE, not sent "
                          "again: its row's high-voltage time would pass 4 ms"));
    EXPECT_TRUE(third.leftUnpowered);
}

// At 9600 the blocks count against the same budget (a whole row a pass, 1.3 ms): a block
// whose answer is lost is sent again after a power cycle while its row has room, so in the
// second program of the file without an erase (2.6 ms spent, 3.9 ms with the resend) but not
// in the third (3.9 ms spent), where the lost answer stands as "Device Not Response".
TEST(FastLineJob, AtNinetySixHundredALostAnswerIsSentAgainOnlyWithinItsRowsTime) {
    const std::vector<Click> thrice{EraseDeviceClick, ProgramDeviceClick, ProgramDeviceClick,
                                    ProgramDeviceClick};
    const LineSpeedChoice slow = LineSpeedChoice::Fixed(kMonitorBaud);
    const Job clean = RunJob(sim::DeviceKind::JK3, slow, {}, thrice);
    ASSERT_EQ(clean.shown.back().result, RunResult::Success);
    // Each program ends with its four blocks' $06, $EC00..$EC1F first, after its opening's
    // eleven chip bytes (the read overlay's $06, the code and its sum, the program overlay's $06).
    const std::size_t thirdsFirst = clean.chipBytes.size() - 4;
    const std::size_t secondsFirst = thirdsFirst - 4 - 11;
    ASSERT_EQ(clean.chipBytes[thirdsFirst].byte, 0x06);
    ASSERT_EQ(clean.chipBytes[secondsFirst].byte, 0x06);
    const auto lost = [](std::size_t position) {
        return [position](sim::Faults& faults) {
            faults.dropByte(sim::Direction::ChipToHost, position);
        };
    };
    const std::string block = "Program block $EC00..$EC1F: its echo or answer did not come";

    const Job second = RunJob(sim::DeviceKind::JK3, slow, lost(secondsFirst), thrice);
    EXPECT_TRUE(HasDetail(second, block + ", sent again after a power cycle"));
    EXPECT_TRUE(second.leftUnpowered);

    const Job third = RunJob(sim::DeviceKind::JK3, slow, lost(thirdsFirst), thrice);
    EXPECT_EQ(third.shown[2], clean.shown[2]);
    EXPECT_EQ(third.shown[3].errors, std::vector<std::string>{"Device Not Response"});
    EXPECT_TRUE(HasDetail(third, block + ", not sent again: its row's high-voltage time would "
                                         "pass 4 ms"));
    EXPECT_TRUE(third.leftUnpowered);
}

}  // namespace
}  // namespace tarvo
