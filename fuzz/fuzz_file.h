#pragma once
// The fuzz input as a file on disk, for the code that only takes a path. One file per process,
// rewritten for every input and removed when the process ends.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tarvo::fuzz {

inline const std::string& FuzzFilePath() {
    static const std::string path = [] {
        const std::string name = "tarvo-fuzz-" + std::to_string(::getpid()) + ".s19";
        std::string file = (std::filesystem::temp_directory_path() / name).string();
        static std::string removeAtExit;
        removeAtExit = file;
        std::atexit([] { std::remove(removeAtExit.c_str()); });
        return file;
    }();
    return path;
}

inline const std::string& WriteFuzzFile(const std::uint8_t* data, std::size_t size) {
    const std::string& path = FuzzFilePath();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) {
        std::abort();  // a fuzz run that cannot write its file tests nothing
    }
    return path;
}

}  // namespace tarvo::fuzz
