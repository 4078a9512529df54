#include "tests/reliability/conversation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "image/clear_buffer.h"
#include "link/resident_images.h"
#include "link/routine_images.h"
#include "resident/sent_again.h"
#include "tests/reliability/lost_command_byte.h"

namespace tarvo::reliability {
namespace {

using sim::Direction;

std::size_t RoutineImageSize(Operation operation, bool resident) {
    if (resident) {
        return ResidentRoutineImage.size();
    }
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
        if (!entered_) {
            entered_ = true;
            conversation_.firstRoutineStart = conversation_.routineStart;
        }
    }
    // The routine's work began with step `from`, already taken.
    void enterRoutineAt(std::size_t from) {
        routineRuns_ = true;
        conversation_.routineStart = from;
        for (std::size_t i = from; i < conversation_.steps.size(); ++i) {
            conversation_.steps[i].routineRuns = true;
        }
    }
    // A session's second run begins at step `from`: its opening lasts until enterRoutine().
    void startSecondRun(std::size_t from) {
        routineRuns_ = false;
        conversation_.sweptFrom = from;
        conversation_.resendsFrom = from;
        for (std::size_t i = from; i < conversation_.steps.size(); ++i) {
            conversation_.steps[i].routineRuns = false;
        }
    }
    std::size_t stepCount() const { return conversation_.steps.size(); }

    // A byte the host sent; its value.
    std::uint8_t host(Role role = Role::HostByte) { return take(Direction::HostToChip, role, 0); }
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

    void relabelLast(Role role) { conversation_.steps.back().role = role; }
    // The request whose command byte comes next finds `inPlace` in the overlay space.
    void requestFinds(ResidentOverlay inPlace) {
        conversation_.overlayInPlace[conversation_.steps.size()] = inPlace;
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
        conversation_.steps.push_back({direction, counter++, entry.byte, sim::ArrivalTime(entry),
                                       role, routineRuns_, address});
        return entry.byte;
    }

    const std::vector<sim::TraceEntry>& entries_;
    Conversation& conversation_;
    std::size_t next_ = 0;
    bool routineRuns_ = false;
    bool entered_ = false;
    bool ok_ = true;
};

// The resident routine's opening reads the security status for Erase too.
void WalkOpening(TraceWalk& walk, Operation operation, bool resident) {
    for (int i = 0; i < 8; ++i) {
        walk.monitorByte();
    }
    walk.chip(Role::Break);
    if (operation != Operation::Erase || resident) {
        for (int i = 0; i < 3; ++i) {
            walk.monitorByte();
        }
        walk.chip(Role::Status);
    }
    // The WRITE of $0080 (four bytes), then an IWRITE (two) per image byte.
    for (std::size_t i = 0; i < 4 + 2 * RoutineImageSize(operation, resident); ++i) {
        walk.monitorByte();
    }
    walk.monitorByte();  // READSP
    walk.chip(Role::StackHigh);
    walk.chip(Role::StackLow);
    // The frame: a WRITE and five IWRITEs, then RUN.
    for (int i = 0; i < 4 + 5 * 2 + 1; ++i) {
        walk.monitorByte();
    }
    // A session's opening goes on to the operation's overlay.
    if (!resident) {
        walk.enterRoutine();
    }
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

// Which overlay a load request brought: the one whose code it sent.
ResidentOverlay OverlayLoaded(const std::vector<std::uint8_t>& code) {
    for (ResidentOverlay overlay :
         {ResidentOverlay::Erase, ResidentOverlay::Read, ResidentOverlay::Blank,
          ResidentOverlay::Crc, ResidentOverlay::Program}) {
        const auto image = ImageOf(overlay).bytes;
        if (std::equal(image.begin(), image.end(), code.begin(), code.end())) {
            return overlay;
        }
    }
    return ResidentOverlay::None;
}

// Requests to the resident routine: loads, program blocks, and runs of the overlay loaded
// last, each answering for itself. A read of exactly the security bytes is the code check that
// opens a session's later operation; with the load of the read overlay just before it, if
// there is one, it begins the second run, whose own overlay load (if any) ends its opening.
void WalkResident(TraceWalk& walk, Operation operation) {
    const OperationFacts& facts = FactsOf(operation);
    ResidentOverlay loaded = ResidentOverlay::None;
    bool opened = false;
    std::size_t previousStart = 0;
    bool previousLoadedRead = false;
    bool secondOpening = false;  // the code check done, the second run's routine not yet
    while (walk.ok() && !walk.atEnd()) {
        const std::size_t start = walk.stepCount();
        const bool loadedRead = previousLoadedRead;
        previousLoadedRead = false;
        walk.requestFinds(loaded);
        const std::uint8_t command = walk.host(Role::RequestHeader);
        if (secondOpening && (command & 0x80) == 0) {
            // No overlay to load: the routine's work begins with this request.
            secondOpening = false;
            walk.enterRoutineAt(start);
        }
        // The role of the header's other four bytes, once the command says what follows.
        const Role header = command == 0 ? Role::HostByte : Role::RequestHeader;
        if (command == 0) {
            walk.relabelLast(Role::HostByte);
        }
        const std::uint8_t firstHigh = walk.host(header);
        const std::uint16_t first = Word(firstHigh, walk.host(header));
        const std::uint8_t lastHigh = walk.host(header);
        const std::uint16_t last = Word(lastHigh, walk.host(header));
        if (command & 0x80) {
            std::vector<std::uint8_t> code;
            for (unsigned i = 0; i < (command & 0x7Fu); ++i) {
                code.push_back(walk.host());
            }
            loaded = OverlayLoaded(code);
            if (loaded == ResidentOverlay::None) {
                walk.fail("a load of no known overlay");
            }
            walk.chip(Role::OverlayAck);
            // The operation's opening ends with its overlay in place.
            if (!opened || secondOpening) {
                opened = true;
                secondOpening = false;
                walk.enterRoutine();
            }
            previousLoadedRead = loaded == ResidentOverlay::Read;
            previousStart = start;
            continue;
        }
        if (command != 0) {
            for (unsigned i = 0; i < command; ++i) {
                walk.host();
            }
            walk.chip(Role::ProgramAck,
                      facts.fromFile ? static_cast<std::uint16_t>(first + command) : first);
            continue;
        }
        switch (loaded) {
            case ResidentOverlay::Erase:
                walk.chip(Role::EraseAck);
                break;
            case ResidentOverlay::Blank:
                walk.chip(Role::BlankHigh, first);
                walk.chip(Role::BlankLow);
                walk.chip(Role::BlankSum, static_cast<std::uint16_t>(last + 1));
                break;
            case ResidentOverlay::Crc:
                walk.chip(Role::CrcHigh);
                walk.chip(Role::CrcMiddle);
                walk.chip(Role::CrcMiddle);
                walk.chip(Role::CrcLow);
                break;
            case ResidentOverlay::Read: {
                if (first == kSecurityBytesAddress && last == kSecurityBytesLast) {
                    walk.startSecondRun(loadedRead ? previousStart : start);
                    for (std::uint16_t a = first; a <= last; ++a) {
                        walk.chip(Role::CodeData, a);
                    }
                    walk.chip(Role::CodeSum, static_cast<std::uint16_t>(last + 1));
                    secondOpening = true;
                    break;
                }
                const unsigned count = static_cast<std::uint16_t>(last - first) + 1u;
                for (unsigned i = 0; i < count; ++i) {
                    walk.chip(Role::RangeData, static_cast<std::uint16_t>(first + i));
                }
                walk.chip(Role::RangeSum, static_cast<std::uint16_t>(first + count));
                break;
            }
            case ResidentOverlay::Program:
            case ResidentOverlay::None:
                walk.fail("a run of no overlay that answers");
                break;
        }
    }
}

}  // namespace

const char* RoleName(Role role) {
    static const char* const kNames[] = {"HostByte",   "MonitorEcho", "Break",         "Status",
                                         "StackHigh",  "StackLow",    "RangeData",     "RangeSum",
                                         "ProgramAck", "EraseAck",    "RequestHeader", "OverlayAck",
                                         "BlankHigh",  "BlankLow",    "BlankSum",      "CrcHigh",
                                         "CrcLow",     "CrcMiddle",   "CodeData",      "CodeSum"};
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

Conversation ReadConversation(const sim::Trace& trace, const SweepConfig& config) {
    Conversation conversation;
    conversation.bursts = config.routineBursts;
    conversation.resident = config.session;
    TraceWalk walk(trace, conversation);
    WalkOpening(walk, config.operation, config.session);
    if (config.session) {
        WalkResident(walk, config.operation);
    } else {
        WalkRoutine(walk, config.operation);
    }
    if (walk.ok() && !walk.atEnd()) {
        walk.fail("bytes after the conversation");
    }
    return conversation;
}

namespace {

void ReceivedBefore(const Conversation& conversation, std::size_t index, Outcome& outcome) {
    for (std::size_t i = conversation.sweptFrom; i < index && i < conversation.steps.size(); ++i) {
        const Step& step = conversation.steps[i];
        if (step.role == Role::RangeData) {
            outcome.received.emplace_back(step.address, step.value);
        }
    }
}

// The 8-bit sum of the range (or code) bytes of the request in progress received before `index`.
std::uint8_t SumBefore(const Conversation& conversation, std::size_t index) {
    std::uint8_t sum = 0;
    for (std::size_t i = index; i > 0 && (conversation.steps[i - 1].role == Role::RangeData ||
                                          conversation.steps[i - 1].role == Role::CodeData);
         --i) {
        sum = static_cast<std::uint8_t>(sum + conversation.steps[i - 1].value);
    }
    return sum;
}

// What the host holds of the reply in progress.
struct Reply {
    std::uint8_t sum = 0;      // of the range bytes so far
    std::uint8_t high = 0;     // of a word
    std::uint16_t word = 0;    // the last word received
    std::uint16_t first = 0;   // of the range a blank check scans
    bool highDiffers = false;  // from the clean run's
    // The run ended on an answer that came whole but failed its own check.
    bool checkFailed = false;
};

// Judges one received byte as the host does; false with `outcome` set when the run ends on it.
bool Judge(const Step& step, std::uint8_t value, Operation operation, Reply& reply,
           Outcome& outcome) {
    std::uint8_t& sum = reply.sum;
    switch (step.role) {
        case Role::HostByte:
        case Role::RequestHeader:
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
            // Erase reads it only in a session, to know what later operations can read; it
            // refuses nothing.
            if (value != 0x7F && operation != Operation::Erase) {
                outcome.kind = Outcome::SecurityRefused;
                return false;
            }
            return true;
        case Role::StackHigh:
            return true;
        case Role::StackLow:
            // The start frame goes where the stack is not, so RUN starts the chip elsewhere: it
            // breaks back into its monitor, and that break meets the routine's first request,
            // whose echo the host then reads changed.
            if (value != step.value) {
                outcome.kind = Outcome::CommunicationError;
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
            outcome.received.emplace_back(step.address, value);
            sum = static_cast<std::uint8_t>(sum + value);
            return true;
        case Role::CodeData:
            sum = static_cast<std::uint8_t>(sum + value);
            return true;
        case Role::CodeSum:
            // A code read back with a sum that does not fit is a bad read, not a wrong code.
            if (value != sum) {
                outcome.kind = Outcome::CommunicationError;
                reply.checkFailed = true;
                return false;
            }
            sum = 0;
            return true;
        case Role::RangeSum:
            if (value != sum) {
                reply.checkFailed = true;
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
        case Role::OverlayAck:
            // On the resident routine a whole answer but the $06 is sent again after quiet.
            if (value != 0x06) {
                outcome.kind = Outcome::CommunicationError;
                reply.checkFailed = true;
                return false;
            }
            return true;
        case Role::BlankHigh:
            reply.first = step.address;
            [[fallthrough]];
        case Role::CrcHigh:
            reply.high = value;
            reply.highDiffers = value != step.value;
            return true;
        case Role::CrcMiddle:
            reply.highDiffers = reply.highDiffers || value != step.value;
            return true;
        case Role::BlankLow:
            reply.word = static_cast<std::uint16_t>(reply.high << 8 | value);
            return true;
        case Role::BlankSum:
            // A check byte that does not fit its address is a bad read.
            if (value != static_cast<std::uint8_t>((reply.word >> 8) + (reply.word & 0xFF))) {
                outcome.kind = Outcome::CommunicationError;
                reply.checkFailed = true;
                return false;
            }
            // No single fault makes a fitting one that differs: an address in the range is
            // the first not erased, one outside it no answer the routine gives.
            if (reply.word != step.address) {
                const auto size = static_cast<std::uint16_t>(step.address - reply.first);
                if (static_cast<std::uint16_t>(reply.word - reply.first) < size) {
                    outcome.kind = Outcome::Mismatch;
                    outcome.address = reply.word;
                } else {
                    outcome.kind = Outcome::CommunicationError;
                    reply.checkFailed = true;
                }
                return false;
            }
            return true;
        case Role::CrcLow:
            // A CRC that differs sends the host narrowing down, the chip's bytes read at last;
            // they all match, so the run goes on to its end on a conversation of its own.
            if (value != step.value || reply.highDiffers) {
                outcome.kind = Outcome::Success;
                outcome.routineStarted = true;
                return false;
            }
            return true;
    }
    return true;
}

// The first step of the first request to the routine after step `index` of the opening.
const Step& FirstRequestAfter(const Conversation& conversation, std::size_t index) {
    const std::vector<Step>& steps = conversation.steps;
    std::size_t k = index + 1;
    while (k < conversation.routineStart && steps[k].role != Role::RequestHeader) {
        ++k;
    }
    return steps.at(std::min(k, steps.size() - 1));
}

}  // namespace

Outcome PredictChanged(const Conversation& conversation, Operation operation,
                       const ChipBytesArrive& arrives) {
    Outcome outcome;
    Reply reply;
    // Chip bytes sent once more so far: a later step's byte comes that many positions later.
    std::size_t shift = 0;
    std::set<std::size_t> answersSentAgain;  // by the index of the answer's first step
    for (std::size_t i = conversation.sweptFrom; i < conversation.steps.size(); ++i) {
        const Step& step = conversation.steps[i];
        outcome.routineStarted = step.routineRuns;
        if (step.direction == Direction::HostToChip) {
            continue;
        }
        if (!Judge(step, arrives(step.position + shift, step.value), operation, reply, outcome)) {
            std::size_t answer = i;
            while (conversation.steps[answer - 1].direction == Direction::ChipToHost) {
                --answer;
            }
            if (conversation.resident && reply.checkFailed &&
                answersSentAgain.insert(answer).second) {
                // The same request again: its answer's steps once more, from their first.
                shift += i + 1 - answer;
                // What came of the first answer stays received.
                reply = Reply{};
                outcome.kind = Outcome::Success;
                outcome.address = 0;
                i = answer - 1;
                continue;
            }
            if (step.role == Role::StackLow) {
                // The run ends at the first request after RUN: the routine's, or in a session
                // the overlay load that is still the operation's opening.
                outcome.routineStarted = FirstRequestAfter(conversation, i).routineRuns;
            }
            return outcome;
        }
    }
    // Only bytes nobody judges changed: the run went on as the clean one did.
    outcome.kind = Outcome::Success;
    outcome.routineStarted = true;
    return outcome;
}

namespace {

// The prediction of one attempt of every request: whatever fails ends the run.
Outcome PredictOnce(const Conversation& conversation, Operation operation, sim::Direction direction,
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
    if (direction == Direction::HostToChip && fault == Fault::Missing &&
        steps.at(index).role == Role::RequestHeader &&
        (index == 0 || steps[index - 1].role != Role::RequestHeader)) {
        // A request without its command byte: the resident routine takes the first address as
        // the command and the bytes after it as what that command takes.
        outcome.kind = LostCommandByte(conversation, index, operation);
        outcome.chipOffConversation = true;
        return outcome;
    }
    if (direction == Direction::HostToChip) {
        // The host's own echo shows a changed byte at once. A byte the chip missed leaves the
        // monitor without its echo, or the routine one byte short of a request it then never
        // answers (the resident routine knows a request's size from its command byte, so a
        // lost address byte or a lost byte of the code or data leaves it waiting too).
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
    Reply reply;
    reply.sum = SumBefore(conversation, index);
    for (std::size_t k = index; k + 1 < burstEnd; ++k) {
        if (!Judge(steps[k], steps[k + 1].value, operation, reply, outcome)) {
            return outcome;
        }
    }
    outcome.kind = Outcome::NoResponse;
    return outcome;
}

// The request to the resident routine that step `index` belongs to (its command byte's index),
// when the host sends it once more after a power cycle for `first`, the outcome of its one
// attempt: an overlay load, the erase, a read, a blank check or a CRC whose echo failed or whose
// answer is missing, or a program block whose echo or answer did not come (a changed echo may
// have been programmed as heard). A program block's row budget never holds one back here: each
// block is sent twice at most, and a row's blocks cover its 32 bytes once, 2.6 ms of its 4 ms.
std::optional<std::size_t> ResentRequestAt(const Conversation& conversation, std::size_t index,
                                           const Outcome& first) {
    auto request = conversation.overlayInPlace.upper_bound(index);
    if (request == conversation.overlayInPlace.begin()) {
        return std::nullopt;
    }
    --request;
    if (request->first < conversation.resendsFrom) {
        return std::nullopt;
    }
    const std::uint8_t command = conversation.steps[request->first].value;
    if (command & 0x80) {
        return request->first;
    }
    if (command != 0) {
        return first.kind == Outcome::NoResponse ? std::optional(request->first) : std::nullopt;
    }
    const ResidentOverlay inPlace = request->second;
    if (inPlace != ResidentOverlay::Read && inPlace != ResidentOverlay::Blank &&
        inPlace != ResidentOverlay::Crc && inPlace != ResidentOverlay::Erase) {
        return std::nullopt;
    }
    return request->first;
}

// Whether the request at `request` is part of the code check that opens a session's second run:
// a power-on's own check replaces it.
bool InCodeCheck(const Conversation& conversation, std::size_t request) {
    if (request >= conversation.routineStart) {
        return false;
    }
    for (std::size_t i = request; i < conversation.routineStart; ++i) {
        if (conversation.steps[i].role == Role::CodeData) {
            return true;
        }
    }
    return false;
}

// The conversation of the session opened again for the request at `request`: the first run's
// opening, then the conversation from that request on, or, for the code check of a later
// operation's opening or for that opening's overlay load, from that operation's work on (the
// power-on checks the code and loads the overlay). Each step at its position since the new
// power-on. What the opening sends is part of the power cycle and not sent again, but for the
// code check's, which opens as a run of its own.
Conversation OpenedAgain(const Conversation& conversation, std::size_t request) {
    const std::size_t opening = conversation.firstRoutineStart;
    const std::size_t resume =
        request < conversation.routineStart ? conversation.routineStart : request;
    Conversation again;
    again.bursts = conversation.bursts;
    again.resident = conversation.resident;
    again.routineStart = opening;
    again.firstRoutineStart = opening;
    again.resendsFrom = InCodeCheck(conversation, request) ? 0 : opening;
    const auto take = [&](const Step& step, bool runs) {
        Step copy = step;
        std::size_t& counter =
            step.direction == Direction::HostToChip ? again.hostBytes : again.chipBytes;
        copy.position = counter++;
        copy.routineRuns = runs;
        again.steps.push_back(copy);
    };
    for (std::size_t i = 0; i < opening; ++i) {
        take(conversation.steps[i], false);
    }
    for (std::size_t i = resume; i < conversation.steps.size(); ++i) {
        take(conversation.steps[i], true);
    }
    for (const auto& [index, inPlace] : conversation.overlayInPlace) {
        if (index < opening) {
            again.overlayInPlace[index] = inPlace;
        } else if (index >= resume) {
            again.overlayInPlace[index - resume + opening] = inPlace;
        }
    }
    return again;
}

// No request sent again yet.
constexpr std::size_t kNoRequest = static_cast<std::size_t>(-1);

// `resent`: the request (its command byte's index) already sent again after a power cycle;
// `powerCycles`: how many the job has made so, kMostResendPowerCycles at most.
Outcome PredictWithPowerCycles(const Conversation& conversation, Operation operation,
                               sim::Direction direction, std::size_t position, Fault fault,
                               std::size_t resent, int powerCycles) {
    const std::size_t index = conversation.indexOf(direction, position);
    if (index == conversation.steps.size()) {
        // After the power cycles the fault's place lies past the conversation's end.
        return Completed(conversation);
    }
    const Outcome first = PredictOnce(conversation, operation, direction, position, fault);
    // A changed chip byte never leaves the host without an answer or with a changed echo.
    if (!conversation.resident ||
        (direction == Direction::ChipToHost && fault == Fault::Corrupted) ||
        (first.kind != Outcome::NoResponse && first.kind != Outcome::CommunicationError)) {
        return first;
    }
    const std::optional<std::size_t> request = ResentRequestAt(conversation, index, first);
    if (!request || *request == resent || powerCycles == kMostResendPowerCycles) {
        return first;
    }
    // The faults strike by position since the power-on, so the new power cycle meets this
    // one again at its position, on whatever byte that is now.
    const Conversation again = OpenedAgain(conversation, *request);
    const std::size_t resentAgain =
        *request < conversation.routineStart ? kNoRequest : again.routineStart;
    Outcome outcome = PredictWithPowerCycles(again, operation, direction, position, fault,
                                             resentAgain, powerCycles + 1);
    outcome.received.insert(outcome.received.begin(), first.received.begin(), first.received.end());
    outcome.chipOffConversation = first.chipOffConversation;
    return outcome;
}

}  // namespace

Outcome Predict(const Conversation& conversation, Operation operation, sim::Direction direction,
                std::size_t position, Fault fault) {
    return PredictWithPowerCycles(conversation, operation, direction, position, fault, kNoRequest,
                                  0);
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
