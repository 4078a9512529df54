// A Read in a job on the resident routine over the fast line's page reader, on the simulated
// chip: at each speed the buffer, the texts and the gauge are a read's at 9600; a page that
// comes wrong (a byte changed or lost on the pin) is read again and the buffer is still right;
// a page wrong twice steps auto down, ends a read at a chosen speed with the failure a read at
// 9600 shows, and on a switch's first page keeps 9600. The target is left unpowered.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>

#include "operations/run_frame.h"
#include "resident/resident_host.h"
#include "tests/operations/operation_bench.h"
#include "tests/operations/run_shown.h"
#include "tests/reliability/case_fork.h"

namespace tarvo {
namespace {

using namespace testing;
using namespace std::chrono_literals;

// The frames of one page's answer: ~P, the 256 bytes, the sum.
constexpr std::size_t kPageFrames = 258;

struct ReadJob {
    RunShown shown;
    std::vector<std::tuple<int, int, int>> gauges;
    std::vector<std::string> details;
    std::vector<std::uint8_t> buffer;  // the whole image buffer after the read
    // The positions, among every byte the chip sent since power-on, of those it sent on the
    // pin itself: the page reader's.
    std::vector<std::size_t> onPin;
    std::vector<sim::Time> onPinStarts;  // when each of those frames began
    bool leftUnpowered = false;
};

// `during` may schedule what the read meets on the way (a fork of the test at a frame).
ReadJob RunRead(sim::DeviceKind kind, LineSpeedChoice speed,
                const std::function<void(sim::Faults&)>& faults = {},
                const std::function<void(SimulatedTarget&)>& during = {}) {
    OperationBench bench(kind);
    bench.session.host = MakeResidentHost();
    bench.session.lineSpeed = speed;
    bench.programChipWithPattern();
    if (faults) {
        faults(bench.target.faults());
    }
    if (during) {
        during(bench.target);
    }
    ReadJob job;
    const RunResult result = ReadDeviceClick(bench.session);
    job.shown = Shown(bench.panel, result);
    for (const RecordingPanel::GaugeShow& g : bench.panel.gauges) {
        job.gauges.emplace_back(g.minimum, g.maximum, g.position);
    }
    job.details = bench.panel.details;
    EndResidentPowerCycle(bench.session);
    job.leftUnpowered = bench.leftIdleAndUnpowered();
    job.buffer.assign(bench.state.Image.bytes().begin(), bench.state.Image.bytes().end());
    std::size_t position = 0;
    for (const sim::TraceEntry& entry : bench.target.trace().entries()) {
        if (entry.direction == sim::Direction::ChipToHost) {
            if (entry.onPin) {
                job.onPin.push_back(position);
                job.onPinStarts.push_back(entry.time);
            }
            ++position;
        }
    }
    return job;
}

bool HasDetailStarting(const ReadJob& job, const std::string& start, const std::string& end) {
    return std::any_of(job.details.begin(), job.details.end(), [&](const std::string& text) {
        return text.starts_with(start) && text.ends_with(end);
    });
}

std::string Kept(unsigned baud) {
    return "Line speed: " + std::to_string(baud) +
           " baud kept for the reads (its first page passed)";
}

TEST(FastLineRead, EachSpeedReadsWhatNinetySixHundredReads) {
    struct Case {
        sim::DeviceKind kind;
        std::size_t pages;  // the flash's, and page $FF for the vectors
    };
    for (const Case c : {Case{sim::DeviceKind::JK3, 17}, Case{sim::DeviceKind::JK1, 7}}) {
        const ReadJob slow = RunRead(c.kind, LineSpeedChoice::Fixed(kMonitorBaud));
        ASSERT_EQ(slow.shown.result, RunResult::Success);
        EXPECT_TRUE(slow.details.empty());
        EXPECT_TRUE(slow.onPin.empty());
        for (const LineSpeedChoice speed :
             {LineSpeedChoice::Fixed(19200), LineSpeedChoice::Fixed(38400),
              LineSpeedChoice::Fixed(57600), LineSpeedChoice::Auto()}) {
            SCOPED_TRACE(std::string(sim::DeviceName(c.kind)) + " at " +
                         LineSpeedChoiceText(speed));
            const ReadJob fast = RunRead(c.kind, speed);
            EXPECT_EQ(fast.shown, slow.shown);
            EXPECT_EQ(fast.buffer, slow.buffer);
            EXPECT_EQ(fast.gauges, slow.gauges);
            EXPECT_EQ(fast.details,
                      std::vector<std::string>{Kept(speed.automatic ? 57600 : speed.baud)});
            // Each page read once, and nothing else on the pin.
            EXPECT_EQ(fast.onPin.size(), c.pages * kPageFrames);
            EXPECT_TRUE(fast.leftUnpowered);
        }
    }
}

// One frame of the reader's answer changed or lost on the pin: the page is read again, and the
// buffer is the one a clean read gives. Of the 17 pages of a JK3 page 1 is $ED.
TEST(FastLineRead, APageThatComesWrongIsReadAgain) {
    const LineSpeedChoice speed = LineSpeedChoice::Fixed(57600);
    const ReadJob clean = RunRead(sim::DeviceKind::JK3, speed);
    ASSERT_EQ(clean.shown.result, RunResult::Success);
    struct Case {
        const char* what;
        std::size_t frame;  // within the answers, from page $EC's ~P on
        bool lost;          // else changed
        const char* why;    // how -v's line goes on after the page
    };
    const Case cases[] = {
        {"a byte of the page changed", kPageFrames + 1 + 0x42, false, "sum $"},
        {"the sum changed", 2 * kPageFrames - 1, false, "sum $"},
        {"~P changed", kPageFrames, false, "answer $"},
        // The sum comes as the page's last byte, and then no sum.
        {"a byte of the page lost", kPageFrames + 1 + 0x42, true, "no sum"},
        {"the sum lost", 2 * kPageFrames - 1, true, "no sum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t position = clean.onPin.at(c.frame);
        const ReadJob faulty = RunRead(sim::DeviceKind::JK3, speed, [&](sim::Faults& faults) {
            if (c.lost) {
                faults.dropByte(sim::Direction::ChipToHost, position);
            } else {
                faults.corruptByte(sim::Direction::ChipToHost, position, 0x10);
            }
        });
        EXPECT_EQ(faulty.shown, clean.shown);
        EXPECT_EQ(faulty.buffer, clean.buffer);
        EXPECT_EQ(faulty.gauges, clean.gauges);
        EXPECT_TRUE(HasDetailStarting(
            faulty, std::string("Read page $ED00..$EDFF at 57600 baud: ") + c.why, ", read again"))
            << ::testing::PrintToString(faulty.details);
        EXPECT_TRUE(faulty.leftUnpowered);
    }
}

// The same frame changed in both reads of a page. A later page: auto steps down to 38400 and
// reads the rest there; a speed the operator chose ends the read as a wrong sum at 9600 ends
// it. A switch's first page, its handshake: auto tries 38400, a chosen speed keeps 9600.
TEST(FastLineRead, APageWrongTwiceStepsDownOrEndsTheRead) {
    const ReadJob slow = RunRead(sim::DeviceKind::JK3, LineSpeedChoice::Fixed(kMonitorBaud));
    const ReadJob clean = RunRead(sim::DeviceKind::JK3, LineSpeedChoice::Fixed(57600));
    const ReadJob wrongSum = RunRead(sim::DeviceKind::JK3, LineSpeedChoice::Fixed(kMonitorBaud),
                                     [](sim::Faults& faults) { faults.wrongChecksumAt(0xED42); });
    ASSERT_NE(wrongSum.shown.result, RunResult::Success);
    const auto twice = [&](std::size_t frame) {
        return [&clean, frame](sim::Faults& faults) {
            faults.corruptByte(sim::Direction::ChipToHost, clean.onPin.at(frame), 0x10);
            faults.corruptByte(sim::Direction::ChipToHost, clean.onPin.at(frame + kPageFrames),
                               0x10);
        };
    };
    const std::size_t inPageEd = kPageFrames + 1 + 0x42;
    const std::size_t inPageEc = 1 + 0x42;

    const ReadJob stepped = RunRead(sim::DeviceKind::JK3, LineSpeedChoice::Auto(), twice(inPageEd));
    EXPECT_EQ(stepped.shown, slow.shown);
    EXPECT_EQ(stepped.buffer, slow.buffer);
    EXPECT_EQ(stepped.gauges, slow.gauges);
    EXPECT_TRUE(HasDetailStarting(
        stepped, "Line speed: 38400 baud kept for the reads (57600 baud: page $ED00..$EDFF: sum $",
        "; its first page passed)"))
        << ::testing::PrintToString(stepped.details);
    EXPECT_TRUE(stepped.leftUnpowered);

    const ReadJob ended =
        RunRead(sim::DeviceKind::JK3, LineSpeedChoice::Fixed(57600), twice(inPageEd));
    EXPECT_EQ(ended.shown, wrongSum.shown);
    EXPECT_TRUE(HasDetailStarting(ended, "Read page $ED00..$EDFF at 57600 baud: sum $",
                                  ", the read ends: twice without its check"))
        << ::testing::PrintToString(ended.details);
    EXPECT_TRUE(ended.leftUnpowered);

    const ReadJob firstAuto =
        RunRead(sim::DeviceKind::JK3, LineSpeedChoice::Auto(), twice(inPageEc));
    EXPECT_EQ(firstAuto.shown, slow.shown);
    EXPECT_EQ(firstAuto.buffer, slow.buffer);
    EXPECT_TRUE(HasDetailStarting(
        firstAuto,
        "Line speed: 38400 baud kept for the reads (57600 baud: page $EC00..$ECFF: sum $",
        "; its first page passed)"))
        << ::testing::PrintToString(firstAuto.details);
    EXPECT_TRUE(firstAuto.leftUnpowered);

    const ReadJob firstChosen =
        RunRead(sim::DeviceKind::JK3, LineSpeedChoice::Fixed(57600), twice(inPageEc));
    EXPECT_EQ(firstChosen.shown, slow.shown);
    EXPECT_EQ(firstChosen.buffer, slow.buffer);
    EXPECT_EQ(firstChosen.gauges, slow.gauges);
    EXPECT_TRUE(HasDetailStarting(firstChosen,
                                  "Line speed: 9600 baud kept for the reads (57600 baud: page "
                                  "$EC00..$ECFF: sum $",
                                  ")"))
        << ::testing::PrintToString(firstChosen.details);
    EXPECT_TRUE(firstChosen.leftUnpowered);
}

// Errors the page's sum does not see: a chip clock 6 % slow, at which pages pass their sums
// but come changed (at 19,200 the bytes' bit 7 alike), and two bytes of one page changed in
// bit 7. The chip's CRC at the walk's end finds the difference, and the read keeps 9600 and
// reads again what a read at 9600 reads.
TEST(FastLineRead, ACrcThatDiffersFromThePagesReadsAgainAtNinetySixHundred) {
    const std::string crcDiffers =
        "Line speed: 9600 baud kept for the reads (the chip's CRC of $EC00..$FBFF is not that of "
        "the pages read; read again at 9600 baud)";
    const ReadJob clean = RunRead(sim::DeviceKind::JK3, LineSpeedChoice::Fixed(57600));
    const std::size_t inPageEd = kPageFrames + 1 + 0x42;
    struct Case {
        const char* what;
        std::function<void(sim::Faults&)> faults;
        bool atNinetySixHundredToo;  // else a fault of the pin's frames only
    };
    const Case cases[] = {
        {"a chip clock 6 % slow", [](sim::Faults& faults) { faults.offsetChipClock(-6); }, true},
        {"bit 7 of two bytes of page $ED",
         [&](sim::Faults& faults) {
             faults.corruptByte(sim::Direction::ChipToHost, clean.onPin.at(inPageEd), 0x80);
             faults.corruptByte(sim::Direction::ChipToHost, clean.onPin.at(inPageEd + 5), 0x80);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadJob slow =
            RunRead(sim::DeviceKind::JK3, LineSpeedChoice::Fixed(kMonitorBaud),
                    c.atNinetySixHundredToo ? c.faults : std::function<void(sim::Faults&)>{});
        ASSERT_EQ(slow.shown.result, RunResult::Success);
        const ReadJob automatic = RunRead(sim::DeviceKind::JK3, LineSpeedChoice::Auto(), c.faults);
        EXPECT_EQ(automatic.shown, slow.shown);
        EXPECT_EQ(automatic.buffer, slow.buffer);
        EXPECT_EQ(automatic.gauges, slow.gauges);
        ASSERT_FALSE(automatic.details.empty());
        EXPECT_EQ(automatic.details.back(), crcDiffers)
            << ::testing::PrintToString(automatic.details);
        EXPECT_TRUE(automatic.leftUnpowered);
    }
}

// A frame of the reader's answers changed or lost, every 23rd of a JK1's read (7 pages, each
// page's ~P, bytes and sum among them), changed and lost in turn: every read ends with the
// clean read's buffer, or fails; none reports success with another buffer. One fault is always
// read again, so none of these reads fails. Each case is forked from one clean read just before
// its frame begins (case_fork.h): the line looks up a pin frame's fault when it has heard it.
TEST(FastLineRead, NoFrameChangedOrLostOnThePinEndsInAWrongBufferTakenAsRead) {
    const ReadJob clean = RunRead(sim::DeviceKind::JK1, LineSpeedChoice::Auto());
    ASSERT_EQ(clean.shown.result, RunResult::Success);
    constexpr std::size_t kStride = 23;
    const auto lost = [](std::size_t frame) { return (frame / kStride) % 2 == 1; };
    const auto describe = [&](std::size_t frame) {
        return "frame " + std::to_string(frame) + (lost(frame) ? " lost" : "");
    };
    reliability::CaseFork fork;
    std::size_t caseFrame = 0;
    std::function<void(SimulatedTarget&, std::size_t)> splitAt = [&](SimulatedTarget& target,
                                                                     std::size_t frame) {
        if (frame >= clean.onPin.size()) {
            return;
        }
        target.scheduler().at(clean.onPinStarts[frame] - 1ns, [&, frame] {
            if (fork.split(describe(frame))) {
                const std::size_t position = clean.onPin[frame];
                if (lost(frame)) {
                    target.faults().dropByte(sim::Direction::ChipToHost, position);
                } else {
                    target.faults().corruptByte(sim::Direction::ChipToHost, position, 0x24);
                }
                caseFrame = frame;
                return;
            }
            splitAt(target, frame + kStride);
        });
    };
    const ReadJob read = RunRead(sim::DeviceKind::JK1, LineSpeedChoice::Auto(), {},
                                 [&](SimulatedTarget& target) { splitAt(target, 0); });
    if (fork.inCopy()) {
        if (read.shown.result == RunResult::Success) {
            EXPECT_EQ(read.buffer, clean.buffer) << describe(caseFrame);
        } else {
            ADD_FAILURE() << describe(caseFrame) << ": the read failed";
        }
        EXPECT_TRUE(read.leftUnpowered) << describe(caseFrame);
        fork.finish();
    }
    // The read the cases were forked from met no fault.
    EXPECT_EQ(read.shown, clean.shown);
    EXPECT_EQ(read.buffer, clean.buffer);
    EXPECT_EQ(read.onPin, clean.onPin);
}

// The operator's Stop confirmed while the reader is loaded, while pages come and during the
// CRC's proof: each ends as a stop ends a read at 9600, the target unpowered. Answered No, the
// read goes on to the buffer a read without it gives.
TEST(FastLineRead, AStopEndsTheReadWhereverItIsAndNoLetsItComplete) {
    const ReadJob clean = RunRead(sim::DeviceKind::JK1, LineSpeedChoice::Fixed(57600));
    struct Case {
        int afterMs;  // after the walk's status line
        bool yes;
    };
    // The JK1's walk: the reader's load to about 70 ms, its 7 pages to about 550 ms, the way
    // back to about 1000 ms, then the CRC overlay and its answers to about 1200 ms.
    for (const Case c :
         {Case{50, true}, Case{300, true}, Case{800, true}, Case{1100, true}, Case{300, false}}) {
        SCOPED_TRACE(std::to_string(c.afterMs) + " ms, " + (c.yes ? "yes" : "no"));
        OperationBench bench(sim::DeviceKind::JK1);
        bench.session.host = MakeResidentHost();
        bench.session.lineSpeed = LineSpeedChoice::Fixed(57600);
        bench.programChipWithPattern();
        bench.panel.onStatus = [&](const std::string& text) {
            if (text.starts_with("Reading : ")) {
                bench.clickPowerOffAt(bench.target.now() + std::chrono::milliseconds(c.afterMs));
            }
        };
        bench.panel.answerNext({c.yes});
        const RunResult result = ReadDeviceClick(bench.session);
        EXPECT_EQ(bench.panel.questions.size(), 1u);
        if (c.yes) {
            EXPECT_EQ(result, RunResult::UserStopped);
            EXPECT_EQ(bench.panel.lastStatus(), "User Stop Command Abort....");
            EXPECT_TRUE(bench.panel.errorBoxes.empty());
        } else {
            EXPECT_EQ(result, RunResult::Success);
            EXPECT_TRUE(std::equal(clean.buffer.begin(), clean.buffer.end(),
                                   bench.state.Image.bytes().begin()));
        }
        EndResidentPowerCycle(bench.session);
        EXPECT_TRUE(bench.leftIdleAndUnpowered());
    }
}

}  // namespace
}  // namespace tarvo
