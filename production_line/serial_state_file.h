#pragma once
// The next serial number of a production line, kept in a file so that no number is ever
// given twice: not by two jobs (the file is locked while a job holds it) and not across a
// crash (the numbers of a round are taken, and the file replaced, before any board of the
// round is powered). A board that fails keeps its number: it is never given again.

#include <cstdint>
#include <optional>
#include <string>

namespace tarvo {

class SerialStateFile {
public:
    // Locks `path` (through PATH.lock) and reads the next number from it; a file that does
    // not exist yet starts at `start`. Nothing, with the reason, when the file is in use by
    // another job, cannot be read or holds no number.
    static std::optional<SerialStateFile> open(const std::string& path, std::uint64_t start,
                                               std::string& error);

    SerialStateFile(SerialStateFile&& other) noexcept;
    SerialStateFile& operator=(SerialStateFile&&) = delete;
    SerialStateFile(const SerialStateFile&) = delete;
    ~SerialStateFile();

    // The file `open` locks for `path`: PATH.lock.
    static std::string lockPathOf(const std::string& path) { return path + ".lock"; }

    std::uint64_t next() const { return next_; }

    // Makes `next` the next number for good: a new file written, synced and renamed over the
    // old one, then the folder synced. False, with the reason, when that failed.
    bool store(std::uint64_t next, std::string& error);

private:
    SerialStateFile(std::string path, int lockFd, std::uint64_t next)
        : path_(std::move(path)), lockFd_(lockFd), next_(next) {}

    std::string path_;
    int lockFd_ = -1;
    std::uint64_t next_ = 0;
};

}  // namespace tarvo
