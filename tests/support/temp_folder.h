#pragma once
// A fresh folder under the system's temporary folder for one test, removed with everything in
// it at the end, and whole-file helpers for the files placed in it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tarvo::testing {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvo-test-XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed";
            return;
        }
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string pathOf(const std::string& name) const { return (path_ / name).string(); }

    // The file `name` holding exactly `contents`; returns its path.
    std::string writeText(const std::string& name, const std::string& contents) const {
        const std::string file = pathOf(name);
        std::ofstream(file, std::ios::binary) << contents;
        return file;
    }
    // The file `name` holding `lines`, each ended by "\n"; returns its path.
    std::string write(const std::string& name, const std::vector<std::string>& lines) const {
        std::string contents;
        for (const std::string& line : lines) {
            contents += line + "\n";
        }
        return writeText(name, contents);
    }

private:
    std::filesystem::path path_;
};

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::size_t EntriesIn(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
}

}  // namespace tarvo::testing
