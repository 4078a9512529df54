#include "tests/reliability/conversation.h"

#include <gtest/gtest.h>

#include "link/routine_images.h"

namespace tarvo::reliability {
namespace {

using sim::Direction;

std::size_t RoutineImageSize(Operation operation) {
    if (operation == Operation::Erase) {
        return EraseRoutineImage.size();
    }
    return FactsOf(operation).programs ? ProgramRoutineImage.size() : ReadRoutineImage.size();
}

// Walks the trace in the order the host received it, labelling as it goes.
class TraceWalk {
public:
    TraceWalk(const sim::Trace& trace, Conversation& conversation)
        : entries_(trace.entries()), conversation_(conversation) {}

    bool ok() const { return ok_; }
    bool atEnd() const { return next_ >= entries_.size(); }
    void enterRoutine() {
        routineRuns_ = true;
        conversation_.routineStart = conversation_.steps.size();
    }

    // A byte the host sent; its value.
    std::uint8_t host() { return take(Direction::HostToChip, Role::HostByte, 0); }
    std::uint8_t chip(Role role, std::uint16_t address = 0) {
        return take(Direction::ChipToHost, role, address);
    }
    // A byte with the monitor's echo.
    void monitorByte() {
        const std::uint8_t sent = host();
        if (chip(Role::MonitorEcho) != sent && ok_) {
            fail("an echo that differs from its byte");
        }
    }

    void fail(const char* what) {
        ADD_FAILURE() << "the clean run's trace has " << what << " at entry " << next_;
        ok_ = false;
    }

private:
    std::uint8_t take(Direction direction, Role role, std::uint16_t address) {
        if (!ok_) {
            return 0;
        }
        if (atEnd() || entries_[next_].direction != direction) {
            fail(direction == Direction::HostToChip ? "no host byte" : "no chip byte");
            return 0;
        }
        const sim::TraceEntry& entry = entries_[next_++];
        if (entry.garbled || entry.lost) {
            fail("a damaged byte");
        }
        std::size_t& counter =
            direction == Direction::HostToChip ? conversation_.hostBytes : conversation_.chipBytes;
        conversation_.steps.push_back({direction, counter++, entry.byte, sim::arrivalTime(entry),
                                       role, routineRuns_, address});
        return entry.byte;
    }

    const std::vector<sim::TraceEntry>& entries_;
    Conversation& conversation_;
    std::size_t next_ = 0;
    bool routineRuns_ = false;
    bool ok_ = true;
};

void WalkOpening(TraceWalk& walk, Operation operation) {
    for (int i = 0; i < 8; ++i) {
        walk.monitorByte();
    }
    walk.chip(Role::Break);
    if (operation != Operation::Erase) {
        for (int i = 0; i < 3; ++i) {
            walk.monitorByte();
        }
        walk.chip(Role::Status);
    }
    // The WRITE of $0080 (four bytes), then an IWRITE (two) per image byte.
    for (std::size_t i = 0; i < 4 + 2 * RoutineImageSize(operation); ++i) {
        walk.monitorByte();
    }
    walk.monitorByte();  // READSP
    walk.chip(Role::StackHigh);
    walk.chip(Role::StackLow);
    // The frame: a WRITE and five IWRITEs, then RUN.
    for (int i = 0; i < 4 + 5 * 2 + 1; ++i) {
        walk.monitorByte();
    }
    walk.enterRoutine();
}

std::uint16_t Word(std::uint8_t high, std::uint8_t low) {
    return static_cast<std::uint16_t>(high << 8 | low);
}

void WalkRoutine(TraceWalk& walk, Operation operation) {
    const OperationFacts& facts = FactsOf(operation);
    if (operation == Operation::Erase) {
        walk.host();
        walk.chip(Role::EraseAck);
        return;
    }
    while (walk.ok() && !walk.atEnd()) {
        if (facts.readsRanges) {
            walk.host();  // the read command
            const std::uint8_t firstHigh = walk.host();
            const std::uint16_t first = Word(firstHigh, walk.host());
            const std::uint8_t lastHigh = walk.host();
            const std::uint16_t last = Word(lastHigh, walk.host());
            const unsigned count = static_cast<std::uint16_t>(last - first) + 1u;
            for (unsigned i = 0; i < count; ++i) {
                walk.chip(Role::RangeData, static_cast<std::uint16_t>(first + i));
            }
            walk.chip(Role::RangeSum, static_cast<std::uint16_t>(first + count));
        } else {
            const std::uint8_t count = walk.host();
            const std::uint8_t firstHigh = walk.host();
            const std::uint16_t first = Word(firstHigh, walk.host());
            walk.host();
            walk.host();
            for (unsigned i = 0; i < count; ++i) {
                walk.host();
            }
            walk.chip(Role::ProgramAck,
                      facts.fromFile ? static_cast<std::uint16_t>(first + count) : first);
        }
    }
}

}  // namespace

const char* RoleName(Role role) {
    static const char* const kNames[] = {"HostByte",   "MonitorEcho", "Break",     "Status",
                                         "StackHigh",  "StackLow",    "RangeData", "RangeSum",
                                         "ProgramAck", "EraseAck"};
    return kNames[static_cast<int>(role)];
}

std::size_t Conversation::indexOf(sim::Direction direction, std::size_t position) const {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].direction == direction && steps[i].position == position) {
            return i;
        }
    }
    return steps.size();
}

Conversation ReadConversation(const sim::Trace& trace, Operation operation) {
    Conversation conversation;
    TraceWalk walk(trace, conversation);
    WalkOpening(walk, operation);
    WalkRoutine(walk, operation);
    if (walk.ok() && !walk.atEnd()) {
        walk.fail("bytes after the conversation");
    }
    return conversation;
}

namespace {

void ReceivedBefore(const Conversation& conversation, std::size_t index, Outcome& outcome) {
    for (std::size_t i = 0; i < index && i < conversation.steps.size(); ++i) {
        const Step& step = conversation.steps[i];
        if (step.role == Role::RangeData) {
            outcome.received[step.address] = step.value;
        }
    }
}

// The 8-bit sum of the range bytes of the request in progress received before `index`.
std::uint8_t SumBefore(const Conversation& conversation, std::size_t index) {
    std::uint8_t sum = 0;
    for (std::size_t i = index; i > 0 && conversation.steps[i - 1].role == Role::RangeData; --i) {
        sum = static_cast<std::uint8_t>(sum + conversation.steps[i - 1].value);
    }
    return sum;
}

// Judges one received byte as the host does; false with `outcome` set when the run ends on it.
bool Judge(const Step& step, std::uint8_t value, Operation operation, std::uint8_t& sum,
           Outcome& outcome) {
    switch (step.role) {
        case Role::HostByte:
        case Role::MonitorEcho:
            if (value != step.value) {
                outcome.kind = Outcome::CommunicationError;
                return false;
            }
            return true;
        case Role::Break:
            if (value != 0x00) {
                outcome.kind = Outcome::CommunicationError;
                return false;
            }
            return true;
        case Role::Status:
            if (value != 0x7F) {
                outcome.kind = Outcome::SecurityRefused;
                return false;
            }
            return true;
        case Role::StackHigh:
            return true;
        case Role::StackLow:
            if (value != step.value) {
                outcome.kind = Outcome::Unpredictable;
                outcome.routineStarted = true;
                return false;
            }
            return true;
        case Role::RangeData:
            // The clean run passed, so its byte is the one Blank check and Verify expect.
            if (operation != Operation::Read && value != step.value) {
                outcome.kind = Outcome::Mismatch;
                outcome.address = step.address;
                return false;
            }
            outcome.received[step.address] = value;
            sum = static_cast<std::uint8_t>(sum + value);
            return true;
        case Role::RangeSum:
            if (value != sum) {
                // Verify from a file names the address after the record; the others call it a
                // communication error.
                if (operation == Operation::VerifyFile) {
                    outcome.kind = Outcome::Mismatch;
                    outcome.address = step.address;
                } else {
                    outcome.kind = Outcome::CommunicationError;
                }
                return false;
            }
            sum = 0;
            return true;
        case Role::ProgramAck:
            if (value != 0x06) {
                outcome.kind = Outcome::ProgramError;
                outcome.address = step.address;
                return false;
            }
            return true;
        case Role::EraseAck:
            if (value != 0x06) {
                outcome.kind = Outcome::CommunicationError;
                return false;
            }
            return true;
    }
    return true;
}

}  // namespace

Outcome PredictChanged(const Conversation& conversation, Operation operation,
                       const ChipBytesArrive& arrives) {
    Outcome outcome;
    std::uint8_t sum = 0;
    for (const Step& step : conversation.steps) {
        outcome.routineStarted = step.routineRuns;
        if (step.direction == Direction::HostToChip) {
            continue;
        }
        if (!Judge(step, arrives(step.position, step.value), operation, sum, outcome)) {
            return outcome;
        }
    }
    // Only bytes nobody judges changed: the run went on as the clean one did.
    outcome.kind = Outcome::Success;
    outcome.routineStarted = true;
    return outcome;
}

Outcome Predict(const Conversation& conversation, Operation operation, sim::Direction direction,
                std::size_t position, Fault fault) {
    if (direction == Direction::ChipToHost && fault == Fault::Corrupted) {
        return PredictChanged(
            conversation, operation, [position](std::size_t at, std::uint8_t sent) {
                return at == position ? static_cast<std::uint8_t>(sent ^ 0xFF) : sent;
            });
    }
    const std::size_t index = conversation.indexOf(direction, position);
    const std::vector<Step>& steps = conversation.steps;
    Outcome outcome;
    outcome.routineStarted = steps.at(index).routineRuns;
    ReceivedBefore(conversation, index, outcome);
    if (direction == Direction::HostToChip) {
        // The host's own echo shows a changed byte at once. A byte the chip missed leaves the
        // monitor without its echo, or the routine one byte short of a request it then never
        // answers.
        outcome.kind =
            fault == Fault::Corrupted ? Outcome::CommunicationError : Outcome::NoResponse;
        return outcome;
    }
    // A lost chip byte: the rest of its burst arrives one read early and the burst's last read
    // waits in vain, unless a byte judged in the wrong place ends the run first.
    std::size_t burstEnd = index;
    while (burstEnd < steps.size() && steps[burstEnd].direction == Direction::ChipToHost) {
        ++burstEnd;
    }
    std::uint8_t sum = SumBefore(conversation, index);
    for (std::size_t k = index; k + 1 < burstEnd; ++k) {
        if (!Judge(steps[k], steps[k + 1].value, operation, sum, outcome)) {
            return outcome;
        }
    }
    outcome.kind = Outcome::NoResponse;
    return outcome;
}

Outcome Completed(const Conversation& conversation) {
    Outcome outcome;
    outcome.routineStarted = true;
    ReceivedBefore(conversation, conversation.steps.size(), outcome);
    return outcome;
}

Outcome StoppedAt(const Conversation& conversation, std::size_t index) {
    Outcome outcome;
    outcome.kind = Outcome::UserStopped;
    outcome.routineStarted =
        index < conversation.steps.size() ? conversation.steps[index].routineRuns : true;
    ReceivedBefore(conversation, index, outcome);
    return outcome;
}

}  // namespace tarvo::reliability
