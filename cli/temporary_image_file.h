#pragma once
// An image file a job's check makes for the readers, which take files by name, and removes
// when it goes; the check keeps the records it read, so the run never reads it again.
// - `program -` and `verify -`: standard input, read to its end before any port is opened.
// - A raw binary with its load address: the same bytes as S19 records, without the $FF
//   padding that lies outside the device's ranges. A binary is one run of bytes, so the image
//   `read FILE.bin` writes fills the addresses between the flash and the vectors with $FF;
//   loaded back, those addresses are neither programmed nor compared (they are no flash).

#include <optional>
#include <string>

#include "cli/job_file_rules.h"
#include "image/device_table.h"

namespace tarvo {

class TemporaryImageFile {
public:
    // `name` is "-" (S19 or Intel HEX, told apart by the first character as for a file of
    // an unknown name) or "-@ADDRESS" (raw binary loaded at ADDRESS). Waits watch `stopFd`.
    static std::optional<TemporaryImageFile> FromStandardInput(const std::string& name, int stopFd,
                                                               ReadOutcome& outcome,
                                                               std::string& error);

    // For `readerName` "PATH.bin@ADDRESS"; nothing (and no error) for any other name.
    static std::optional<TemporaryImageFile> BinaryWithoutPadding(const std::string& readerName,
                                                                  const CurrentDevice& device,
                                                                  std::string& error);

    TemporaryImageFile(TemporaryImageFile&& other) noexcept;
    TemporaryImageFile& operator=(TemporaryImageFile&&) = delete;
    TemporaryImageFile(const TemporaryImageFile&) = delete;
    ~TemporaryImageFile();

    // The file as the readers take it: with "@ADDRESS" for raw binary.
    const std::string& readerName() const { return readerName_; }

private:
    TemporaryImageFile(std::string path, std::string readerName);
    // `contents` in a new temporary file whose name ends in `suffix`.
    static std::optional<TemporaryImageFile> Holding(const std::string& contents,
                                                     const std::string& suffix,
                                                     std::optional<std::uint32_t> loadAddress,
                                                     std::string& error);

    std::string path_;
    std::string readerName_;
};

}  // namespace tarvo
