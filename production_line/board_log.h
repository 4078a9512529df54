#pragma once
// The --log file: board records appended one line at a time, each written whole and synced
// before the next board's line, from any of the gang's threads and, under the file's lock, of
// any job sharing the file. A record is a whole line or not there: one cut short by a full
// disk is taken back off the file, and a line a crash left unended is ended before the next.

#include <mutex>
#include <optional>
#include <string>

namespace tarvo {

class BoardLog {
public:
    // Opens (or creates) `path` for appending: nothing when it is open, else the reason.
    std::optional<std::string> open(const std::string& path);

    BoardLog() = default;
    BoardLog(const BoardLog&) = delete;
    BoardLog& operator=(const BoardLog&) = delete;
    ~BoardLog();

    bool isOpen() const { return fd_ >= 0; }
    // Appends `line` and a newline; false, with the reason, when the line did not reach the
    // disk (the file is then cut back to where the line began).
    bool append(const std::string& line, std::string& error);

private:
    std::mutex mutex_;
    std::string path_;
    int fd_ = -1;
};

}  // namespace tarvo
