/*
 * Puts a small S-record file into a bench, runs Program and then Verify on one session, and
 * gathers what the panel, the chip and the file state show afterwards. The flash read after a run,
 * the expected bytes and their addresses all come from one walk over the device's two ranges, so
 * one index means the same address in all three. Answers for the operator are queued on the bench
 * and carried from the first run to the second.
 */
#include "tests/reliability/fast_line_job.h"

#include <filesystem>

#include "operations/run_frame.h"
#include "resident/resident_host.h"

namespace tarvo::reliability {
namespace {

using testing::Pattern;
using testing::S1Line;

std::uint16_t FlashStartOf(sim::DeviceKind device) {
    return device == sim::DeviceKind::JK1 ? 0xF600 : 0xEC00;
}

// One row of 32 bytes at the flash's start (two blocks to the server) and the reset vector
// (one block of two bytes in the vectors' last row).
std::vector<std::string> FileLines(sim::DeviceKind device) {
    // Both starts end in $00, so the vector's low byte can be a literal: $F600 gives the bytes
    // $F6, $00.
    const std::uint16_t start = FlashStartOf(device);
    return {"S00600004844521B", S1Line(start, Pattern(start, 32)),
            S1Line(0xFFFE, {static_cast<std::uint8_t>(start >> 8), 0x00}), "S9030000FC"};
}

std::string FileName(sim::DeviceKind device) {
    return "fast-" + std::string(sim::DeviceName(device)) + ".s19";
}

template <typename Visit>
void ForEachRangeAddress(const CurrentDevice& device, Visit visit) {
    // The counter is wider than an address: a 16-bit one would wrap from $FFFF to 0 and never pass
    // a range that ends there.
    for (unsigned a = device.FlashStart; a <= device.FlashEnd; ++a) {
        visit(static_cast<std::uint16_t>(a));
    }
    for (unsigned a = device.VectorStart; a <= device.VectorEnd; ++a) {
        visit(static_cast<std::uint16_t>(a));
    }
}

}  // namespace

std::vector<FastJobConfig> AllFastJobConfigs() {
    std::vector<FastJobConfig> configs;
    for (sim::DeviceKind device : {sim::DeviceKind::JK3, sim::DeviceKind::JK1}) {
        configs.push_back({device, LineSpeedChoice::Fixed(57600)});
    }
    for (sim::DeviceKind device : {sim::DeviceKind::JK3, sim::DeviceKind::JK1}) {
        configs.push_back({device, LineSpeedChoice::Auto(), true});
    }
    return configs;
}

// GoogleTest takes this as the parameter's name, so it must stay unique among the configurations
// and hold only letters, digits and underscores.
std::string FastJobName(const FastJobConfig& config) {
    return std::string(sim::DeviceName(config.device)) +
           (config.speed.automatic ? "Auto" : "At" + std::to_string(config.speed.baud));
}

FastJobBench::FastJobBench(sim::DeviceKind device, LineSpeedChoice speed,
                           const testing::TempFolder& folder)
    : bench(device) {
    bench.session.host = MakeResidentHost();
    bench.session.lineSpeed = speed;
    std::string path = folder.pathOf(FileName(device));
    // Benches that share a folder share one file per device; only the first writes it.
    if (!std::filesystem::exists(path)) {
        path = folder.write(FileName(device), FileLines(device));
    }
    bench.openFile(path);
    imageBefore_ = bench.state.Image.bytes();
    fileNameBefore_ = bench.state.FileNameText;
}

void FastJobBench::answerNext(bool yes) {
    // A copy is kept because run() clears the panel before each click and must queue the unused
    // answers again.
    answers_.push_back(yes);
    bench.panel.answerNext({yes});
}

FastJobEnd FastJobBench::run() {
    FastJobEnd end;
    using Click = RunResult (*)(Session&);
    for (Click click : {Click{ProgramDeviceClick}, Click{VerifyDeviceClick}}) {
        // Each run's panel afresh, with the answers the runs before did not take.
        const std::size_t taken = std::min(answers_.size(), bench.panel.questions.size());
        // Each question of the run before used up one answer: with two queued and one question
        // asked, the second is left for Verify. The minimum covers more questions than answers.
        answers_.erase(answers_.begin(), answers_.begin() + static_cast<std::ptrdiff_t>(taken));
        bench.panel.forget();
        for (bool yes : answers_) {
            bench.panel.answerNext({yes});
        }
        const RunResult result = click(bench.session);
        end.shown.push_back(Shown(bench.panel, result, PowerCycleLines::Kept));
        end.details.insert(end.details.end(), bench.panel.details.begin(),
                           bench.panel.details.end());
        end.poweredAfter.push_back(bench.target.chip().isPowered());
        // Added up here, before the next pass clears the panel.
        end.questions += bench.panel.questions.size();
        if (result != RunResult::Success) {
            break;
        }
    }
    // Comes after the poweredAfter readings, which need the power as each click left it, and
    // before leftUnpowered, which judges the job's end.
    EndResidentPowerCycle(bench.session);
    end.leftUnpowered = bench.leftIdleAndUnpowered();
    ForEachRangeAddress(bench.state.Device, [&](std::uint16_t address) {
        end.flash.push_back(bench.target.chip().flash(address));
    });
    end.fileStateKept = bench.state.Image.bytes() == imageBefore_ && bench.state.FileLoaded &&
                        bench.state.FileNameText == fileNameBefore_;
    return end;
}

std::vector<std::uint8_t> FastJobSource(sim::DeviceKind device) {
    // Must match what FileLines writes: the same pattern row and vector over an erased $FF
    // background.
    std::array<std::uint8_t, 0x10000> image;
    image.fill(0xFF);
    const std::uint16_t start = FlashStartOf(device);
    const std::vector<std::uint8_t> row = Pattern(start, 32);
    std::copy(row.begin(), row.end(), image.begin() + start);
    image[0xFFFE] = static_cast<std::uint8_t>(start >> 8);
    image[0xFFFF] = 0x00;
    // Built just for its device's range limits; no job runs on it.
    testing::OperationBench bench(device);
    std::vector<std::uint8_t> bytes;
    ForEachRangeAddress(bench.state.Device,
                        [&](std::uint16_t address) { bytes.push_back(image[address]); });
    return bytes;
}

}  // namespace tarvo::reliability

namespace tarvo::reliability {

std::vector<std::uint16_t> FastJobAddresses(sim::DeviceKind device) {
    testing::OperationBench bench(device);
    std::vector<std::uint16_t> addresses;
    ForEachRangeAddress(bench.state.Device,
                        [&](std::uint16_t address) { addresses.push_back(address); });
    return addresses;
}

}  // namespace tarvo::reliability
