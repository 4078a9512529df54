#include "tests/reliability/fast_line_conversation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "link/resident_images.h"
#include "routines/fast_line_map.h"
#include "routines/fast_line_return_image.h"

namespace tarvo::reliability {
namespace {

using sim::Direction;
namespace fast = fast_line_map;

constexpr std::size_t kLowerSize = fast::kUpperPart - fast::kImageOrigin;
constexpr std::size_t kResidentPartSize = fast::kImageEnd - fast::kUpperPart;

class Walk {
public:
    Walk(const sim::Trace& trace, unsigned baud) : entries_(trace.entries()), baud_(baud) {}

    bool ok() const { return ok_; }
    std::vector<FastStep> steps;

    // Skips to the server's load: its command, addresses and the image's first bytes.
    void findLoad(std::span<const std::uint8_t> image) {
        std::vector<std::uint8_t> wanted{
            static_cast<std::uint8_t>(resident_map::kLoadCommand + kLowerSize),
            static_cast<std::uint8_t>(fast::kImageOrigin >> 8),
            static_cast<std::uint8_t>(fast::kImageOrigin), 0, 0};
        wanted.insert(wanted.end(), image.begin(), image.begin() + kLowerSize);
        for (std::size_t i = 0; i + wanted.size() <= entries_.size(); ++i) {
            bool same = true;
            for (std::size_t k = 0; k < wanted.size() && same; ++k) {
                same = entries_[i + k].direction == Direction::HostToChip &&
                       entries_[i + k].byte == wanted[k];
            }
            if (same) {
                while (next_ < i) {
                    count(entries_[next_++]);
                }
                return;
            }
        }
        fail("no load of the server");
    }

    const sim::TraceEntry* peek() const {
        return next_ < entries_.size() ? &entries_[next_] : nullptr;
    }

    std::uint8_t take(Direction direction, FastRole role, JobRun run) {
        if (!ok_) {
            return 0;
        }
        const sim::TraceEntry* entry = peek();
        if (entry == nullptr || entry->direction != direction) {
            fail(direction == Direction::HostToChip ? "no host byte" : "no chip byte");
            return 0;
        }
        ++next_;
        if (entry->garbled || entry->lost) {
            fail("a damaged byte");
        }
        const std::size_t position = count(*entry);
        const sim::Time length =
            entry->onPin ? std::chrono::nanoseconds(10'000'000'000LL / baud_) : sim::kByteTime;
        steps.push_back(
            {direction, position, entry->byte, entry->time, entry->time + length, role, run});
        return entry->byte;
    }
    std::uint8_t host(FastRole role, JobRun run = JobRun::Program) {
        return take(Direction::HostToChip, role, run);
    }
    std::uint8_t chip(FastRole role, JobRun run = JobRun::Program) {
        return take(Direction::ChipToHost, role, run);
    }

    void fail(const char* what) {
        if (ok_) {
            ADD_FAILURE() << "the clean job's trace has " << what << " at entry " << next_;
        }
        ok_ = false;
    }

private:
    // The entry's position among its direction's bytes.
    std::size_t count(const sim::TraceEntry& entry) {
        return entry.direction == Direction::HostToChip ? hostBytes_++ : chipBytes_++;
    }

    const std::vector<sim::TraceEntry>& entries_;
    unsigned baud_;
    std::size_t next_ = 0;
    std::size_t hostBytes_ = 0;
    std::size_t chipBytes_ = 0;
    bool ok_ = true;
};

// The roles of one block's bytes and its answer: the probe's or a program block's.
struct BlockRoles {
    FastRole data;  // the header and the data bytes
    FastRole padding;
    FastRole check;
    FastRole answer;
};
constexpr BlockRoles kProbeRoles{FastRole::ProbeByte, FastRole::ProbePadding, FastRole::ProbeCheck,
                                 FastRole::ProbeAnswer};
constexpr BlockRoles kBlockRoles{FastRole::BlockByte, FastRole::BlockPadding, FastRole::BlockCheck,
                                 FastRole::BlockAnswer};

// A block to the server: its header (first address, CPUSPD, last address), the data from first
// to last and the padding up to 16 bytes, the check byte; then its answer.
void WalkBlock(Walk& walk, const BlockRoles& roles) {
    std::uint8_t header[fast::kHeaderSize];
    for (std::uint8_t& byte : header) {
        byte = walk.host(roles.data);
    }
    const auto first = static_cast<std::uint16_t>(header[0] << 8 | header[1]);
    const auto last = static_cast<std::uint16_t>(header[3] << 8 | header[4]);
    const std::size_t size = static_cast<std::uint16_t>(last - first) + 1u;
    if (walk.ok() && (size > fast::kDataSize || header[0] < fast::kBlockFirst)) {
        walk.fail("a block's header out of its bounds");
    }
    for (std::size_t i = 0; i < fast::kDataSize && walk.ok(); ++i) {
        if (i < size) {
            walk.host(roles.data);
            walk.steps.back().address = static_cast<std::uint16_t>(first + i);
        } else if (walk.host(roles.padding) != 0xFF) {
            walk.fail("a block's padding other than $FF");
        }
    }
    walk.host(roles.check);
    if (walk.chip(roles.answer) != fast::kProgrammed) {
        walk.fail("a block's answer other than $FF");
    }
}
}  // namespace

const char* FastRoleName(FastRole role) {
    static const char* const kNames[] = {
        "SwitchCommand", "SwitchHeader", "ServerCode",      "ServerTail",   "SwitchAck",
        "ServerAck",     "Handshake",    "HandshakeAnswer", "ProbeByte",    "ProbePadding",
        "ProbeCheck",    "ProbeAnswer",  "BlockByte",       "BlockPadding", "BlockCheck",
        "BlockAnswer",   "Break",        "MonitorByte",     "MonitorEcho",  "StackHigh",
        "StackLow",      "ResidentPart", "ResidentAck"};
    static_assert(std::size(kNames) == static_cast<std::size_t>(FastRole::ResidentAck) + 1);
    return kNames[static_cast<int>(role)];
}

std::vector<FastStep> ReadFastConversation(const sim::Trace& trace,
                                           std::span<const std::uint8_t> serverImage,
                                           unsigned baud) {
    Walk walk(trace, baud);
    walk.findLoad(serverImage);
    // Steps 1 to 3 at 9600.
    walk.host(FastRole::SwitchCommand);
    for (int i = 0; i < 4; ++i) {
        walk.host(FastRole::SwitchHeader);
    }
    for (std::size_t i = 0; i < kLowerSize; ++i) {
        walk.host(FastRole::ServerCode);
    }
    walk.chip(FastRole::SwitchAck);
    walk.host(FastRole::SwitchCommand);
    for (int i = 0; i < 4; ++i) {
        walk.host(FastRole::SwitchHeader);
    }
    for (std::size_t i = kLowerSize; i < serverImage.size(); ++i) {
        walk.host(FastRole::ServerTail);
    }
    walk.chip(FastRole::ServerAck);
    // The handshake, the probe and the blocks at the fast speed.
    for (int i = 0; i < 2; ++i) {
        walk.host(FastRole::Handshake);
        walk.chip(FastRole::HandshakeAnswer);
    }
    WalkBlock(walk, kProbeRoles);
    while (walk.ok() && walk.peek() != nullptr && walk.peek()->onPin) {
        WalkBlock(walk, kBlockRoles);
    }
    // The way back, at verify's opening.
    walk.chip(FastRole::Break, JobRun::Verify);
    const auto monitorBytes = [&walk](std::size_t count) {
        for (std::size_t i = 0; i < count && walk.ok(); ++i) {
            const std::uint8_t sent = walk.host(FastRole::MonitorByte, JobRun::Verify);
            if (walk.chip(FastRole::MonitorEcho, JobRun::Verify) != sent) {
                walk.fail("an echo that differs from its byte");
            }
        }
    };
    // The code's WRITE and IWRITEs, READSP and its reply, the frame's WRITE and IWRITEs, RUN.
    monitorBytes(4 + 2 * (FastLineReturnImage.size() - 1) + 1);
    walk.chip(FastRole::StackHigh, JobRun::Verify);
    walk.chip(FastRole::StackLow, JobRun::Verify);
    monitorBytes(4 + 5 * 2 + 1);
    for (std::size_t i = 0; i < kResidentPartSize; ++i) {
        walk.host(FastRole::ResidentPart, JobRun::Verify);
    }
    walk.chip(FastRole::ResidentAck, JobRun::Verify);
    return walk.ok() ? walk.steps : std::vector<FastStep>{};
}

bool ReadOnPin(const FastStep& step) {
    switch (step.role) {
        case FastRole::Handshake:
        case FastRole::ProbeByte:
        case FastRole::ProbePadding:
        case FastRole::ProbeCheck:
        case FastRole::BlockByte:
        case FastRole::BlockPadding:
        case FastRole::BlockCheck:
            return true;
        default:
            break;
    }
    return false;
}

std::uint8_t MisreadMask(const FastStep& step) {
    return (step.value & 0x80) == 0 ? 0x80 : 0x01;
}

namespace {

// A program block's byte lost on the line: it goes in one burst, so the host compares the echoes
// of the bytes after it, each in the place of the one before. The first that differs from the
// byte it stands for is a changed echo; when every byte from the lost one to the check byte is
// the same (a run of $FF padding, say), only the last echo is missing.
bool OnlyTheLastEchoMissing(std::span<const FastStep> steps, std::size_t index) {
    const auto inBlock = [](const FastStep& step) {
        return step.role == FastRole::BlockByte || step.role == FastRole::BlockPadding ||
               step.role == FastRole::BlockCheck;
    };
    for (std::size_t k = index; k + 1 < steps.size() && steps[k].role != FastRole::BlockCheck;
         ++k) {
        if (!inBlock(steps[k + 1]) || steps[k + 1].value != steps[k].value) {
            return false;
        }
    }
    return true;
}

}  // namespace

FastOutcome PredictFast(std::span<const FastStep> steps, std::size_t index, FastFault fault) {
    const FastStep& step = steps[index];
    const FastStep* next = index + 1 < steps.size() ? &steps[index + 1] : nullptr;
    const bool missing = fault == FastFault::Missing;
    const auto fails = [&](RunResult result) {
        return FastOutcome{FastOutcome::Fails, step.run, result};
    };
    const FastOutcome changedOrLost =
        fails(missing ? RunResult::NoResponse : RunResult::CommunicationError);
    FastOutcome steppedDown;
    steppedDown.path = FastOutcome::SteppedDown;
    FastOutcome sentAgain;
    sentAgain.path = FastOutcome::SentAgain;
    if (fault == FastFault::Misread) {
        // The host hears its byte as sent; only the server's own reading shows the change. A
        // handshake's byte read with bit 7 set starts a block, which answers nothing; a probe's
        // or block's byte read otherwise leaves the block's sum other than zero, so the server
        // programs none of it and answers $80: a failed probe, or a block sent again at once.
        switch (step.role) {
            case FastRole::Handshake:
            case FastRole::ProbeByte:
            case FastRole::ProbePadding:
            case FastRole::ProbeCheck:
                return steppedDown;
            case FastRole::BlockByte:
            case FastRole::BlockPadding:
            case FastRole::BlockCheck:
                return sentAgain;
            default:
                break;
        }
        ADD_FAILURE() << FastRoleName(step.role) << " is not read on the pin";
        return {};
    }
    switch (step.role) {
        case FastRole::SwitchCommand:
            // The host's echo shows a changed byte at once. A lost one makes the resident
            // routine take the first address's high byte as the command and the bytes after it
            // as that command's, with the overlay in place deciding what they do.
            return missing
                       ? FastOutcome{FastOutcome::ReadableEnd, JobRun::Program, RunResult::Success}
                       : changedOrLost;
        case FastRole::SwitchHeader:
            // Lost, the routine takes the next byte in its place, and the load or the start-up
            // code, wherever that puts it, is a byte short: no $06 comes.
            return changedOrLost;
        case FastRole::ServerAck:
            // Lost, the host still waits for it at 9600 while the server waits at the fast
            // speed: its silence ends in the monitor's break, which is read in the $06's place.
            return fails(RunResult::CommunicationError);
        case FastRole::MonitorEcho:
            // READSP's echo lost: the stack's high byte is read in its place.
            if (missing && next != nullptr && next->direction == sim::Direction::ChipToHost &&
                next->value != step.value) {
                return fails(RunResult::CommunicationError);
            }
            return changedOrLost;
        case FastRole::ServerCode:
        case FastRole::ServerTail:
            // A lost byte leaves the load, or the start-up code, a byte short: no $06 comes.
        case FastRole::SwitchAck:
        case FastRole::Break:
        case FastRole::MonitorByte:
        case FastRole::ResidentPart:
        case FastRole::ResidentAck:
            return changedOrLost;
        case FastRole::ProbeByte:
        case FastRole::ProbePadding:
        case FastRole::ProbeCheck:
            // Lost, or changed on the wire (the echo shows it, and the server's sum refuses
            // it): a failed probe, the way back, then the next speed to try or 9600.
            return steppedDown;
        case FastRole::BlockByte:
        case FastRole::BlockPadding:
        case FastRole::BlockCheck:
            // The block goes as one burst. Its last bytes lost (their echoes missing): the
            // server holds the block short and programs none of it, and the block goes again
            // at 9600 after the way back. A changed echo (a byte changed, or one lost and the
            // next one's echo in its place) drops the rest of the burst and cuts the power:
            // the program run's failure, with no byte of the block programmed.
            if (missing && OnlyTheLastEchoMissing(steps, index)) {
                return sentAgain;
            }
            return fails(RunResult::CommunicationError);
        case FastRole::Handshake:
        case FastRole::HandshakeAnswer:
        case FastRole::ProbeAnswer:
            // A failed handshake or probe: the way back, then the next speed to try or 9600.
            return steppedDown;
        case FastRole::BlockAnswer:
            // Sent again: at the fast speed after a wrong answer, at 9600 after a missing one.
            return sentAgain;
        case FastRole::StackHigh:
            // Never judged; lost, the low byte takes its place and the low byte's read waits.
            return missing ? changedOrLost : FastOutcome{};
        case FastRole::StackLow:
            // The frame goes where the stack is not, so RUN starts the chip elsewhere: it
            // breaks back into its monitor, and that break is read in the place of the resident
            // part's first echo.
            return changedOrLost;
    }
    return {FastOutcome::ReadableEnd, JobRun::Program, RunResult::Success};
}

}  // namespace tarvo::reliability
