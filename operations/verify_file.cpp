#include <algorithm>

#include "image/hex_text.h"
#include "image/s19_line.h"
#include "image/s19_reader.h"
#include "image/security_code_text.h"
#include "operations/device_ranges.h"
#include "operations/gauge.h"
#include "operations/routine_host.h"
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
std::optional<RunResult> EachPieceOfRecord(const ImageRecord& line, Piece piece) {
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

// How one compare's answer ends the run: a failed exchange as the link reports it, a differing
// byte at its address, and a wrong sum over bytes that all matched at the address past them.
std::optional<RunResult> EndOfCompare(Session& session, const RangeCheck& check) {
    if (check.exchange != Exchange::Ok) {
        return EndWithExchangeFailure(session, check.exchange);
    }
    if (check.firstFailing) {
        return VerifyErrorAt(session, *check.firstFailing);
    }
    if (!check.checksumMatches) {
        return VerifyErrorAt(session, check.sumPast);
    }
    return std::nullopt;
}

// Exactly the addresses the file's S1 records name are compared, inside the device's ranges or
// not; the buffer plays no part. Record by record, in the file's order, so the first differing
// address is named, whether the host compares each record as it comes or gathers runs of them.
std::optional<RunResult> CompareRecords(Session& session, ImageRecordSource& reader) {
    RoutineHost& host = *session.host;
    while (auto line = reader.nextRecord()) {
        if (IsFormatError(*line)) {
            // What came before the bad line is compared first.
            if (auto ended = EndOfCompare(session, host.finishChecks(session))) {
                return ended;
            }
            return EndWithFileError(session, reader.formatErrorText());
        }
        if (auto ended = EachPieceOfRecord(*line, [&](std::uint16_t first, auto expected) {
                return EndOfCompare(session, host.compareRange(session, first, expected));
            })) {
            return ended;
        }
    }
    return EndOfCompare(session, host.finishChecks(session));
}

}  // namespace

RunResult VerifyHexFile(Session& session, ImageRecordSource& reader) {
    if (auto ended = OpenVerify(session, &reader)) {
        return *ended;
    }
    SetGauge(session, 0, RangesGaugeMaximum(session.state.Device), 0);
    session.panel.setStatus("Verifying Device From File \"" +
                            FileNameAsShown(session.state.FileNameText) + "\"");
    if (!reader.start()) {
        return EndWithFileError(session, kOpenFileError);
    }
    const StartedRecords started(reader);
    if (auto ended = CompareRecords(session, reader)) {
        return *ended;
    }
    SetGauge(session, session.gauge.minimum, session.gauge.maximum, session.gauge.maximum);
    return EndWithSuccessAfterPowerOff(session, Button::Verify, kVerifyCompleteText);
}

}  // namespace tarvo
