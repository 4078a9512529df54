#include "bench/core_bench.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "bench/pattern_file.h"

namespace tarvo::bench {
namespace {

struct ScratchFolder {
    ScratchFolder() {
        const std::string pattern =
            (std::filesystem::temp_directory_path() / "tarvo-core-bench-XXXXXX").string();
        std::string buffer = pattern;
        if (!mkdtemp(buffer.data())) {
            throw std::runtime_error("cannot make a folder like " + pattern);
        }
        path = buffer;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

}  // namespace

const std::string& BenchFolder() {
    static const ScratchFolder folder;
    return folder.path;
}

std::string BenchPatternFile(sim::DeviceKind kind) {
    return PatternFile(BenchFolder(), kind);
}

}  // namespace tarvo::bench
