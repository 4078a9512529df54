#include <algorithm>
#include <vector>

#include "image/hex_text.h"
#include "image/s19_line.h"
#include "image/s19_reader.h"
#include "image/security_code_text.h"
#include "operations/device_ranges.h"
#include "operations/gauge.h"
#include "operations/on_chip_checks.h"
#include "operations/range_request.h"
#include "operations/run_end.h"
#include "operations/run_frame.h"
#include "operations/run_operations.h"
#include "operations/verify_opening.h"

namespace tarvo {
namespace {

RunResult VerifyErrorAt(Session& session, std::uint16_t address) {
    return EndWithMessage(session, "Verify Error Address : $" + HexWordToStr4(address),
                          RunResult::VerifyMismatch);
}

// Calls `piece` with each part of a record that does not run past $FFFF: a record that does
// goes on at $0000, as the buffer stores it, and the routines cannot walk a range that ends
// below its start.
template <typename Piece>
std::optional<RunResult> EachPieceOfRecord(const S19Line& line, Piece piece) {
    for (std::size_t done = 0; done < line.data.size();) {
        const auto first = static_cast<std::uint16_t>(line.address + done);
        const std::size_t count = std::min(line.data.size() - done, std::size_t{0x10000} - first);
        if (auto ended =
                piece(first, std::span<const std::uint8_t>(line.data).subspan(done, count))) {
            return ended;
        }
        done += count;
    }
    return std::nullopt;
}

// Exactly the addresses the file's S1 records name are compared, inside the device's ranges or
// not; the buffer plays no part. Record by record, each byte read back.
std::optional<RunResult> CompareRecords(Session& session, S19RecordSource& reader) {
    while (auto line = reader.nextRecord()) {
        if (IsS19FormatError(*line)) {
            return EndWithFileError(session, kFormatS19Error);
        }
        auto ended = EachPieceOfRecord(
            *line,
            [&](std::uint16_t first,
                std::span<const std::uint8_t> expected) -> std::optional<RunResult> {
                const auto matches = [&](std::uint16_t address, std::uint8_t value) {
                    return value == expected[static_cast<std::uint16_t>(address - first)];
                };
                const RangeReply reply =
                    RequestRange(session, first, static_cast<int>(expected.size()), matches);
                if (reply.complete()) {
                    return std::nullopt;
                }
                if (reply.exchange != Exchange::Ok) {
                    return EndWithExchangeFailure(session, reply.exchange);
                }
                // A wrong sum over bytes that all matched names the address past the request.
                return VerifyErrorAt(
                    session, reply.rejected ? *reply.rejected
                                            : static_cast<std::uint16_t>(first + expected.size()));
            });
        if (ended) {
            return ended;
        }
    }
    return std::nullopt;
}

// The same addresses compared by the chip: runs of contiguous records (up to what one request
// covers) each checked at once by CRC, in the file's order, so the first differing address is
// the one the record walk would name.
class RecordRunsOnChip {
public:
    explicit RecordRunsOnChip(Session& session) : session_(session) {}

    std::optional<RunResult> add(std::uint16_t first, std::span<const std::uint8_t> bytes) {
        while (!bytes.empty()) {
            if (!bytes_.empty() && first_ + bytes_.size() != first) {
                if (auto ended = flush()) {
                    return ended;
                }
            }
            if (bytes_.empty()) {
                first_ = first;
            }
            const std::size_t room = kMostBytesPerChipRequest - bytes_.size();
            const std::size_t taken = std::min(room, bytes.size());
            bytes_.insert(bytes_.end(), bytes.begin(), bytes.begin() + taken);
            first = static_cast<std::uint16_t>(first + taken);
            bytes = bytes.subspan(taken);
            if (bytes_.size() == kMostBytesPerChipRequest) {
                if (auto ended = flush()) {
                    return ended;
                }
            }
        }
        return std::nullopt;
    }

    std::optional<RunResult> flush() {
        if (bytes_.empty()) {
            return std::nullopt;
        }
        const ChipCheck check = CompareOnChip(session_, first_, bytes_);
        bytes_.clear();
        if (check.exchange != Exchange::Ok) {
            return EndWithExchangeFailure(session_, check.exchange);
        }
        if (check.firstFailing) {
            return VerifyErrorAt(session_, *check.firstFailing);
        }
        if (!check.checksumMatches) {
            return VerifyErrorAt(session_, check.sumPast);
        }
        return std::nullopt;
    }

private:
    Session& session_;
    std::uint16_t first_ = 0;
    std::vector<std::uint8_t> bytes_;
};

std::optional<RunResult> CompareRecordsOnChip(Session& session, S19RecordSource& reader) {
    RecordRunsOnChip runs(session);
    while (auto line = reader.nextRecord()) {
        if (IsS19FormatError(*line)) {
            // What came before the bad line is compared first, as the record walk has.
            if (auto ended = runs.flush()) {
                return ended;
            }
            return EndWithFileError(session, kFormatS19Error);
        }
        if (auto ended = EachPieceOfRecord(
                *line, [&](std::uint16_t first, auto bytes) { return runs.add(first, bytes); })) {
            return ended;
        }
    }
    return runs.flush();
}

}  // namespace

RunResult VerifyHexFile(Session& session, S19RecordSource& reader) {
    if (auto ended = OpenVerify(session, &reader)) {
        return *ended;
    }
    SetGauge(session, 0, RangesGaugeMaximum(session.state.device), 0);
    session.panel.setStatus("Verifying Device From File \"" +
                            FileNameAsShown(session.state.FileNameText) + "\"");
    if (!reader.start()) {
        return EndWithFileError(session, kOpenFileError);
    }
    const StartedRecords started(reader);
    const std::optional<RunResult> ended = session.resident.enabled
                                               ? CompareRecordsOnChip(session, reader)
                                               : CompareRecords(session, reader);
    if (ended) {
        return *ended;
    }
    SetGauge(session, session.gauge.minimum, session.gauge.maximum, session.gauge.maximum);
    return EndWithSuccessAfterPowerOff(session, Button::Verify, kVerifyCompleteText);
}

}  // namespace tarvo
