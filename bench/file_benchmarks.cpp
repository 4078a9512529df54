// The file functions, per call: reading a full 64 KiB S19 image into the buffer, saving the
// device ranges (which writes a new file, flushes it to the disk and renames it into place),
// the S19 text alone, and the hex viewer's lines.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/bench_image.h"
#include "bench/core_bench.h"
#include "bench/headless_panel.h"
#include "image/device_choice.h"
#include "image/hex_dump.h"
#include "image/s19_reader.h"
#include "image/s19_writer.h"

namespace tarvo::bench {
namespace {

constexpr int kJk3ListIndex = 1;

ProgramState Jk3WithPattern() {
    ProgramState state;
    SelectDevice(state, kJk3ListIndex);
    FillWithPattern(state);
    return state;
}

void OpenFullImage(benchmark::State& state) {
    const std::string path = BenchFolder() + "/full-64k.s19";
    WriteTextFile(path, FullImageS19Text());
    ProgramState program;
    HeadlessPanel panel;
    for (auto _ : state) {
        OpenS19File(program, panel, path);
        benchmark::DoNotOptimize(program.Image.bytes().data());
    }
    if (!panel.lastError.empty()) {
        state.SkipWithError(panel.lastError.c_str());
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(OpenFullImage)->Name("file/OpenS19File/full-64KiB")->Unit(benchmark::kMicrosecond);

void SaveDeviceRanges(benchmark::State& state) {
    const ProgramState program = Jk3WithPattern();
    const std::string path = BenchFolder() + "/saved.s19";
    HeadlessPanel panel(/*answerYes=*/true);  // "Do you want to overwrite?" from the second call
    for (auto _ : state) {
        if (!SaveS19File(program, panel, path)) {
            state.SkipWithError(panel.lastError.c_str());
            break;
        }
    }
}
BENCHMARK(SaveDeviceRanges)->Name("file/SaveS19File/JK3")->Unit(benchmark::kMicrosecond);

void S19TextOnly(benchmark::State& state) {
    const ProgramState program = Jk3WithPattern();
    for (auto _ : state) {
        benchmark::DoNotOptimize(S19Lines(program));
    }
}
BENCHMARK(S19TextOnly)->Name("file/S19Lines/JK3")->Unit(benchmark::kMicrosecond);

void DumpLines(benchmark::State& state) {
    const ProgramState program = Jk3WithPattern();
    for (auto _ : state) {
        benchmark::DoNotOptimize(HexDumpLines(program));
    }
}
BENCHMARK(DumpLines)->Name("view/HexDumpLines/JK3")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarvo::bench
