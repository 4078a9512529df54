#include "production_line/gang_console.h"
#include "platform/terminal.h"

#include <algorithm>
#include <chrono>
#include <ostream>
#include <streambuf>

namespace tarvo {

namespace {

constexpr double kRedrawSeconds = 0.1;
constexpr int kBarWidth = 20;

double NowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Collects one target's bytes into lines and hands each whole line to the console.
class GangConsole::LineBuffer : public std::streambuf {
public:
    LineBuffer(GangConsole& console, std::size_t index, bool toErr)
        : console_(console), index_(index), toErr_(toErr) {}

protected:
    int_type overflow(int_type c) override {
        if (c == traits_type::eof()) {
            return traits_type::not_eof(c);
        }
        put(static_cast<char>(c));
        return c;
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        for (std::streamsize i = 0; i < count; ++i) {
            put(text[i]);
        }
        return count;
    }

private:
    void put(char c) {
        if (c == '\n') {
            console_.targetLine(index_, toErr_, pending_);
            pending_.clear();
        } else if (c != '\r') {
            pending_ += c;
        }
    }

    GangConsole& console_;
    std::size_t index_;
    bool toErr_;
    std::string pending_;
};

GangConsole::GangConsole(std::ostream& out, std::ostream& err, std::vector<std::string> labels,
                         bool board, bool outIsTerminal)
    : out_(out),
      err_(err),
      labels_(std::move(labels)),
      boardWanted_(board),
      outIsTerminal_(outIsTerminal),
      board_(labels_.size()) {
    for (const std::string& label : labels_) {
        labelWidth_ = std::max(labelWidth_, label.size());
    }
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        for (const bool toErr : {false, true}) {
            buffers_.push_back(std::make_unique<LineBuffer>(*this, i, toErr));
            streams_.push_back(std::make_unique<std::ostream>(buffers_.back().get()));
        }
    }
}

GangConsole::~GangConsole() {
    endBoard();
}

std::ostream& GangConsole::targetOut(std::size_t index) {
    return *streams_[2 * index];
}

std::ostream& GangConsole::targetErr(std::size_t index) {
    return *streams_[2 * index + 1];
}

std::string GangConsole::prefix(std::size_t index) const {
    std::string label = labels_[index];
    label.resize(labelWidth_, ' ');
    return "[" + label + "] ";
}

void GangConsole::writeLine(std::ostream& stream, const std::string& text) {
    const bool sameScreen = &stream == &err_ || outIsTerminal_;
    if (sameScreen) {
        eraseBoard();
    }
    stream << text << '\n' << std::flush;
    if (!stream) {
        failed_ = true;
    }
    if (sameScreen) {
        drawBoard();
    }
}

void GangConsole::jobLine(bool toErr, const std::string& text) {
    const std::lock_guard<std::mutex> hold(mutex_);
    writeLine(toErr ? err_ : out_, text);
}

void GangConsole::targetLine(std::size_t index, bool toErr, const std::string& text) {
    const std::lock_guard<std::mutex> hold(mutex_);
    writeLine(toErr ? err_ : out_, prefix(index) + text);
}

void GangConsole::boardStatus(std::size_t index, const std::string& status) {
    const std::lock_guard<std::mutex> hold(mutex_);
    board_[index].status = status;
    board_[index].gauge.reset();
    if (boardActive_) {
        eraseBoard();
        drawBoard();
    }
}

void GangConsole::boardGauge(std::size_t index, const GaugeReading& gauge) {
    const std::lock_guard<std::mutex> hold(mutex_);
    board_[index].gauge = gauge;
    if (boardActive_ && NowSeconds() - drawnAt_ >= kRedrawSeconds) {
        eraseBoard();
        drawBoard();
    }
}

void GangConsole::boardGaugeDone(std::size_t index) {
    const std::lock_guard<std::mutex> hold(mutex_);
    board_[index].gauge.reset();
}

void GangConsole::startBoard() {
    const std::lock_guard<std::mutex> hold(mutex_);
    for (BoardLine& line : board_) {
        line = BoardLine{"waiting", std::nullopt};
    }
    boardActive_ = boardWanted_;
    drawBoard();
}

void GangConsole::endBoard() {
    const std::lock_guard<std::mutex> hold(mutex_);
    eraseBoard();
    boardActive_ = false;
}

bool GangConsole::outputFailed() const {
    const std::lock_guard<std::mutex> hold(mutex_);
    return failed_;
}

void GangConsole::eraseBoard() {
    if (!boardShown_) {
        return;
    }
    // Up to the board's first line, then clear from there to the end of the screen.
    err_ << "\033[" << board_.size() << "A\r\033[J" << std::flush;
    boardShown_ = false;
}

void GangConsole::drawBoard() {
    if (!boardActive_ || boardShown_) {
        return;
    }
    const std::size_t columns = TerminalColumns();
    std::string text;
    for (std::size_t i = 0; i < board_.size(); ++i) {
        std::string line = prefix(i) + board_[i].status;
        if (board_[i].gauge) {
            line += "  " + ProgressBarText(*board_[i].gauge, kBarWidth);
        }
        // A line wider than the terminal would wrap and the board could not be erased.
        if (line.size() >= columns) {
            line.resize(columns - 1);
        }
        text += line + "\n";
    }
    err_ << text << std::flush;
    boardShown_ = true;
    drawnAt_ = NowSeconds();
}

}  // namespace tarvo
