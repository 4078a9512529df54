#include "tests/reliability/sweep_bench.h"

#include <filesystem>

#include "image/s19_line.h"
#include "operations/run_frame.h"
#include "operations/security_select.h"
#include "resident/resident_host.h"

namespace tarvo::reliability {
namespace {

using testing::Pattern;
using testing::PatternByte;
using testing::S1Line;

constexpr std::array<sim::DeviceKind, 3> kDevices{sim::DeviceKind::JK1, sim::DeviceKind::JK3,
                                                  sim::DeviceKind::JL3};

std::uint16_t FlashStartOf(sim::DeviceKind device) {
    return device == sim::DeviceKind::JK1 ? 0xF600 : 0xEC00;
}

// Records of 16, 32 and 40 bytes (Program sends the last as 32 + 8), a blank line, the reset
// vector, and the header and end records that are skipped.
std::vector<std::string> SweepFileLines(sim::DeviceKind device) {
    const std::uint16_t start = FlashStartOf(device);
    const auto at = [start](unsigned offset) { return static_cast<std::uint16_t>(start + offset); };
    return {"S00600004844521B",
            S1Line(at(0x000), Pattern(at(0x000), 16)),
            S1Line(at(0x020), Pattern(at(0x020), 32)),
            "",
            S1Line(at(0x100), Pattern(at(0x100), 40)),
            S1Line(0xFFFE, {static_cast<std::uint8_t>(start >> 8), 0x00}),
            "S9030000FC"};
}

std::string SweepFileName(sim::DeviceKind device) {
    return "sweep-" + std::string(sim::DeviceName(device)) + ".s19";
}

}  // namespace

std::vector<SweepConfig> AllSweepConfigs() {
    std::vector<SweepConfig> configs;
    for (Operation operation :
         {Operation::Erase, Operation::Blank, Operation::ProgramBuffer, Operation::ProgramFile,
          Operation::VerifyBuffer, Operation::VerifyFile, Operation::Read}) {
        for (sim::DeviceKind device : kDevices) {
            configs.push_back({operation, device});
        }
    }
    // Erase's routine takes one byte, which goes as it always does.
    for (Operation operation : {Operation::Blank, Operation::ProgramBuffer, Operation::ProgramFile,
                                Operation::VerifyBuffer, Operation::VerifyFile, Operation::Read}) {
        for (sim::DeviceKind device : {sim::DeviceKind::JK3, sim::DeviceKind::JK1}) {
            configs.push_back({operation, device, true});
        }
    }
    for (bool bursts : {false, true}) {
        for (Operation operation :
             {Operation::Erase, Operation::Blank, Operation::ProgramBuffer, Operation::ProgramFile,
              Operation::VerifyBuffer, Operation::VerifyFile, Operation::Read}) {
            for (sim::DeviceKind device : {sim::DeviceKind::JK3, sim::DeviceKind::JK1}) {
                configs.push_back({operation, device, bursts, true});
            }
        }
    }
    for (Operation operation : {Operation::Blank, Operation::ProgramBuffer, Operation::ProgramFile,
                                Operation::VerifyBuffer, Operation::VerifyFile, Operation::Read}) {
        configs.push_back({operation, sim::DeviceKind::JK3, false, true, true});
    }
    return configs;
}

std::string OperationName(Operation operation) {
    static const char* const kNames[] = {
        "Erase", "Blank", "ProgramBuffer", "ProgramFile", "VerifyBuffer", "VerifyFile", "Read"};
    return kNames[static_cast<int>(operation)];
}

std::string ConfigName(const SweepConfig& config) {
    return OperationName(config.operation) + std::string(sim::DeviceName(config.device)) +
           (config.routineBursts ? "InBursts" : "") + (config.second ? "Second" : "") +
           (config.session ? "InSession" : "");
}

const OperationFacts& FactsOf(Operation operation) {
    static const OperationFacts kFacts[] = {
        {EraseDeviceClick, Button::Erase, "Erase Device Complete....", nullptr, false, false,
         false},
        {BlankDeviceClick, Button::Blank, "Device is....Blank", "Security Code Not Blank....", true,
         false, false},
        {ProgramDeviceClick, Button::Program, "Device Program Complete...",
         "Security Code Not Blank....", false, true, false},
        {ProgramDeviceClick, Button::Program, "Device Program Complete...",
         "Security Code Not Blank....", false, true, true},
        {VerifyDeviceClick, Button::Verify, "Device Verify Complete...",
         "Security Code Not Correct....", true, false, false},
        {VerifyDeviceClick, Button::Verify, "Device Verify Complete...",
         "Security Code Not Correct....", true, false, true},
        {ReadDeviceClick, Button::Read, "Device Read Complete....", "Security Code Not Correct....",
         true, false, false},
    };
    return kFacts[static_cast<int>(operation)];
}

std::vector<std::pair<std::uint16_t, std::uint8_t>> SweepFileBytes(sim::DeviceKind device) {
    std::vector<std::pair<std::uint16_t, std::uint8_t>> bytes;
    for (const std::string& text : SweepFileLines(device)) {
        const ImageRecord line = ParseS19Line(text);
        if (line.kind != RecordKind::Data) {
            continue;
        }
        for (std::size_t i = 0; i < line.data.size(); ++i) {
            bytes.emplace_back(static_cast<std::uint16_t>(line.address + i), line.data[i]);
        }
    }
    return bytes;
}

SweepBench::SweepBench(const SweepConfig& sweepConfig, const testing::TempFolder& folder)
    : config(sweepConfig), bench(sweepConfig.device) {
    bench.session.routineBursts = config.routineBursts;
    if (config.session) {
        bench.session.host = MakeResidentHost();
    }
    ProgramState& state = bench.state;
    sim::Chip& chip = bench.target.chip();
    const CurrentDevice& device = state.Device;
    switch (config.operation) {
        case Operation::Erase:
            // Something to erase, and a code that the blank code does not open.
            bench.programChipWithPattern();
            chip.setSecurityBytes(kReadChipCode);
            break;
        case Operation::Blank:
            break;
        case Operation::ProgramBuffer: {
            ForEachRangeAddress(device, [&](std::uint16_t address) {
                if (address < 0xFFF6 || address > 0xFFFD) {
                    state.Image[address] = PatternByte(address);
                }
            });
            break;
        }
        case Operation::VerifyBuffer:
            bench.programChipWithPattern();
            ForEachRangeAddress(
                device, [&](std::uint16_t address) { state.Image[address] = chip.flash(address); });
            break;
        case Operation::VerifyFile:
            for (const auto& [address, value] : SweepFileBytes(config.device)) {
                chip.setFlash(address, value);
            }
            [[fallthrough]];
        case Operation::ProgramFile: {
            const std::string name = SweepFileName(config.device);
            std::string path = folder.pathOf(name);
            if (!std::filesystem::exists(path)) {
                path = folder.write(name, SweepFileLines(config.device));
            }
            bench.openFile(path);
            break;
        }
        case Operation::Read:
            bench.programChipWithPattern();
            chip.setSecurityBytes(kReadChipCode);
            // A buffer, a file and a code from before, so that what the read changes shows.
            state.Image.bytes().fill(0x5A);
            state.FileLoaded = true;
            state.FilePath = folder.pathOf("old.s19");
            state.FileNameText = "old.s19";
            state.UserSecurityCode = kReadChipCode;
            SelectSecurityClick(bench.session, SecurityOption::UserDefine);
            bench.panel.forget();
            break;
    }
    if (config.second) {
        FactsOf(config.operation).click(bench.session);
        bench.panel.forget();
    }
    takeStateBefore();
}

void SweepBench::takeStateBefore() {
    const ProgramState& state = bench.state;
    flashBefore = chipFlash();
    imageBefore = state.Image.bytes();
    fileNameBefore = state.FileNameText;
    fileLoadedBefore = state.FileLoaded;
    codeBefore = state.SecurityCode;
}

RunResult SweepBench::run() {
    const RunResult result = FactsOf(config.operation).click(bench.session);
    if (config.session) {
        poweredAfterRun = bench.target.chip().isPowered();
        EndResidentPowerCycle(bench.session);
    }
    return result;
}

std::array<std::uint8_t, 0x10000> SweepBench::chipFlash() {
    std::array<std::uint8_t, 0x10000> flash;
    flash.fill(0xFF);
    const sim::Chip& chip = bench.target.chip();
    ForEachRangeAddress(bench.state.Device,
                        [&](std::uint16_t address) { flash[address] = chip.flash(address); });
    return flash;
}

}  // namespace tarvo::reliability
