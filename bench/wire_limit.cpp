#include "bench/wire_limit.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <string_view>

#include "sim/pin_line.h"

namespace tarvo::bench {

sim::Time FrameLength(const WireFrame& frame) {
    return frame.baud == kMonitorLineBaud ? sim::kByteTime
                                          : sim::bitsAfter(sim::Time{0}, 10, frame.baud);
}

std::vector<WireFrame> FramesOfLastPowerOn(const sim::Trace& trace, unsigned pinBaud) {
    sim::Time poweredAt{0};
    for (const sim::PowerEvent& event : trace.powerEvents()) {
        if (event.on) {
            poweredAt = event.time;
        }
    }
    std::vector<WireFrame> frames;
    for (const sim::TraceEntry& entry : trace.entries()) {
        if (entry.time >= poweredAt) {
            frames.push_back({entry.time, entry.direction == sim::Direction::HostToChip,
                              entry.chipReady, entry.onPin ? pinBaud : kMonitorLineBaud});
        }
    }
    return frames;
}

std::optional<std::vector<WireFrame>> FramesOfLastPowerOn(const std::string& traceText,
                                                          std::string& error, unsigned pinBaud) {
    std::vector<WireFrame> frames;
    std::istringstream lines(traceText);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (line.empty()) {
            continue;
        }
        long long micros = 0;
        const char* first = line.data();
        const char* last = line.data() + line.size();
        auto [end, ec] = std::from_chars(first, last, micros);
        const std::string_view rest(end, static_cast<std::size_t>(last - end));
        if (ec != std::errc{} || rest.size() < 3 || rest[0] != ' ') {
            error = "trace line " + std::to_string(number) + " has no time: " + line;
            return std::nullopt;
        }
        const sim::Time time = std::chrono::microseconds(micros);
        if (rest.starts_with(" power on")) {
            // A power-on resets the chip: what came before belongs to an earlier run.
            frames.clear();
        } else if (rest.starts_with(" power off")) {
            continue;
        } else if (rest.starts_with(" host ") || rest.starts_with(" chip ")) {
            WireFrame frame{time, rest.starts_with(" host ")};
            if (const auto ready = rest.find(" ready "); ready != std::string_view::npos) {
                long long readyMicros = 0;
                const char* from = rest.data() + ready + 7;
                if (std::from_chars(from, rest.data() + rest.size(), readyMicros).ec !=
                    std::errc{}) {
                    error =
                        "trace line " + std::to_string(number) + " has a bad ready time: " + line;
                    return std::nullopt;
                }
                frame.chipReady = std::chrono::microseconds(readyMicros);
            }
            if (rest.ends_with(" pin")) {
                frame.baud = pinBaud;
            }
            frames.push_back(frame);
        } else {
            error =
                "trace line " + std::to_string(number) + " is neither a byte nor power: " + line;
            return std::nullopt;
        }
    }
    return frames;
}

WireLimit ComputeWireLimit(const std::vector<WireFrame>& frames) {
    WireLimit limit;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const WireFrame& frame = frames[i];
        (frame.fromHost ? limit.hostFrames : limit.chipFrames) += 1;
        limit.wire += FrameLength(frame);
        if (i == 0) {
            continue;
        }
        const sim::Time previousEnd = frames[i - 1].start + FrameLength(frames[i - 1]);
        const sim::Time idle = std::max(sim::Time{0}, frame.start - previousEnd);
        if (!frame.fromHost) {
            limit.chipWork += idle;
            continue;
        }
        const sim::Time needed =
            frame.chipReady ? std::clamp(*frame.chipReady - previousEnd, sim::Time{0}, idle)
                            : sim::Time{0};
        limit.chipIdle += needed;
        limit.hostGaps += idle - needed;
    }
    if (!frames.empty()) {
        limit.span = frames.back().start + FrameLength(frames.back()) - frames.front().start;
    }
    return limit;
}

}  // namespace tarvo::bench
