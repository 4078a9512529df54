#pragma once
// Files for the end-to-end tests: a temporary folder, S19 text, and S19 contents as bytes.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tarvo::test {

// A fresh folder removed again with its contents.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    std::string path(const std::string& name) const { return (root_ / name).string(); }
    std::string write(const std::string& name, const std::string& text) const;

private:
    std::filesystem::path root_;
};

// One S1 record with its checksum.
std::string S1Record(std::uint16_t address, const std::vector<std::uint8_t>& data);

// The S1 bytes of a file by address, read with the simulator's own small reader (not the
// programmer's), so a file the programmer wrote is judged independently.
std::map<std::uint16_t, std::uint8_t> S19Bytes(const std::string& path);

}  // namespace tarvo::test
