// Program and then Verify from a file of any content, against a simulated erased chip. The run
// must end through exactly one run end with the chip unpowered, and afterwards the chip's flash
// must hold exactly what the file's S1 records before its first bad line put into the device's
// ranges (programming can only clear bits, so a byte named twice holds both values ANDed), and
// nothing anywhere else. Verify reads and must change nothing.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/counting_panel.h"
#include "fuzz/fuzz_file.h"
#include "image/device_choice.h"
#include "image/s19_line.h"
#include "image/s19_reader.h"
#include "link/port_list_entries.h"
#include "operations/device_ranges.h"
#include "operations/operations.h"
#include "operations/port_choice.h"
#include "operations/start_up.h"
#include "simlink/simulated_target.h"

namespace {

using namespace tarvo;
using Flash = std::array<std::uint8_t, 0x10000>;

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The file's lines as the reader takes them: each ends at "\n", "\r\n" or a bare "\r".
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.push_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    return lines;
}

// What an erased chip holds after programming the file, up to the first line that stops the
// walk.
Flash ExpectedFlash(std::string_view text, const CurrentDevice& device) {
    Flash flash;
    flash.fill(0xFF);
    for (std::string_view line : Lines(text)) {
        const ImageRecord record = ParseS19Line(line);
        if (IsFormatError(record)) {
            break;
        }
        if (record.kind != RecordKind::Data) {
            continue;
        }
        for (std::size_t i = 0; i < record.data.size(); ++i) {
            const auto address = static_cast<std::uint16_t>(record.address + i);
            if (InDeviceRanges(device, address)) {
                flash[address] &= record.data[i];
            }
        }
    }
    return flash;
}

Flash ChipFlash(SimulatedTarget& target) {
    Flash flash;
    for (std::size_t a = 0; a < flash.size(); ++a) {
        flash[a] = target.chip().flash(static_cast<std::uint16_t>(a));
    }
    return flash;
}

struct Bench {
    explicit Bench(sim::DeviceKind kind, int listIndex) : target(kind) {
        StartUp(session);
        SelectDevice(state, listIndex);
        SelectComportChange(session, kComDevices[0]);
        panel.forget();
    }

    bool endedOnce() {
        return panel.locks == 1 && panel.unlocks == 1 && !state.Busy && !state.StopRequested &&
               !target.line().dtr() && !target.chip().isPowered();
    }

    SimulatedTarget target;
    ProgramState state;
    fuzz::CountingPanel panel;
    Session session{state, target.port(), target.pump(), panel};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static constexpr sim::DeviceKind kKinds[] = {sim::DeviceKind::JK1, sim::DeviceKind::JK3,
                                                 sim::DeviceKind::JL3};
    const int listIndex = static_cast<int>(size % 3);
    const std::string& path = fuzz::WriteFuzzFile(data, size);
    auto bench = std::make_unique<Bench>(kKinds[listIndex], listIndex);

    // As the File menu's Open leaves it.
    bench->state.FilePath = path;
    bench->state.FileNameText = FileNameWithoutFolders(path);
    OpenS19File(bench->state, bench->panel, path);
    bench->panel.forget();

    const RunResult programmed = ProgramDeviceClick(bench->session);
    Check(programmed == RunResult::Success || programmed == RunResult::FileError);
    Check(bench->endedOnce());
    const Flash afterProgram = ChipFlash(bench->target);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Check(afterProgram == ExpectedFlash(text, bench->state.Device));

    bench->panel.forget();
    const RunResult verified = VerifyDeviceClick(bench->session);
    Check(verified != RunResult::Ignored);
    Check(bench->endedOnce());
    Check(ChipFlash(bench->target) == afterProgram);
    return 0;
}
