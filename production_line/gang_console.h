#pragma once
// The terminal of a gang job, shared by every target's thread: each target's lines come out
// whole and prefixed with its port, and on a terminal a board at the bottom shows one line per
// port (its status and its gauge), redrawn under the lines as they scroll past.

#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cli/progress_text.h"

namespace tarvo {

class GangConsole {
public:
    // `labels` name the targets in port order. The board is drawn on `err` when `board` is
    // set (standard error is a terminal); `outIsTerminal` says whether lines on `out` land on
    // the same screen, so that the board must make room for them.
    GangConsole(std::ostream& out, std::ostream& err, std::vector<std::string> labels, bool board,
                bool outIsTerminal);
    ~GangConsole();
    GangConsole(const GangConsole&) = delete;
    GangConsole& operator=(const GangConsole&) = delete;

    // Streams for target `index`'s standard output and standard error: every complete line
    // written to them comes out prefixed.
    std::ostream& targetOut(std::size_t index);
    std::ostream& targetErr(std::size_t index);

    // A line of the job itself, without a prefix.
    void jobLine(bool toErr, const std::string& text);
    void targetLine(std::size_t index, bool toErr, const std::string& text);

    // The board's line for target `index`: its status and, while one runs, its gauge.
    void boardStatus(std::size_t index, const std::string& status);
    void boardGauge(std::size_t index, const GaugeReading& gauge);
    void boardGaugeDone(std::size_t index);
    // Starts a new round: the board shows again, with every target waiting.
    void startBoard();
    // Takes the board off the screen (before the summary).
    void endBoard();

    bool outputFailed() const;

private:
    struct BoardLine {
        std::string status;
        std::optional<GaugeReading> gauge;
    };
    class LineBuffer;

    void writeLine(std::ostream& stream, const std::string& text);
    void eraseBoard();
    void drawBoard();
    std::string prefix(std::size_t index) const;

    std::ostream& out_;
    std::ostream& err_;
    std::vector<std::string> labels_;
    std::size_t labelWidth_ = 0;
    bool boardWanted_;
    bool outIsTerminal_;
    mutable std::mutex mutex_;
    bool boardShown_ = false;
    bool boardActive_ = false;
    double drawnAt_ = 0;
    std::vector<BoardLine> board_;
    std::vector<std::unique_ptr<LineBuffer>> buffers_;
    std::vector<std::unique_ptr<std::ostream>> streams_;
    bool failed_ = false;
};

}  // namespace tarvo
