// The hex viewer filling itself, as each time it is shown: the dump lines turned into text and
// set into its text area. Needs the QApplication the program's main makes.
#include <benchmark/benchmark.h>

#include "bench/bench_image.h"
#include "image/device_choice.h"
#include "ui/hex_form.h"

namespace tarvo::bench {
namespace {

void ShowHexData(benchmark::State& state) {
    ProgramState program;
    SelectDevice(program, 1);  // JK3
    FillWithPattern(program);
    HexForm form(program);
    for (auto _ : state) {
        form.showHexData();
    }
}
BENCHMARK(ShowHexData)->Name("view/ShowHexData/JK3")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarvo::bench
