#include <algorithm>

#include "image/hex_text.h"
#include "image/s19_line.h"
#include "image/s19_reader.h"
#include "operations/device_ranges.h"
#include "operations/gauge.h"
#include "operations/range_request.h"
#include "operations/run_end.h"
#include "operations/run_frame.h"
#include "operations/run_operations.h"
#include "operations/verify_opening.h"

namespace tarvo {

RunResult VerifyHexFile(Session& session, S19RecordSource& reader) {
    if (auto ended = OpenVerify(session, &reader)) {
        return *ended;
    }
    SetGauge(session, 0, RangesGaugeMaximum(session.state.device), 0);
    session.panel.setStatus("Verifying Device From File \"" + session.state.FileNameText + "\"");
    if (!reader.start()) {
        return EndWithFileError(session, kOpenFileError);
    }
    const StartedRecords started(reader);
    // Exactly the addresses the file's S1 records name are compared, inside the device's
    // ranges or not; the buffer plays no part.
    while (auto line = reader.nextRecord()) {
        if (IsS19FormatError(*line)) {
            return EndWithFileError(session, kFormatS19Error);
        }
        const std::vector<std::uint8_t>& expected = line->data;
        const auto matchesFile = [&](std::uint16_t address, std::uint8_t value) {
            return value == expected[static_cast<std::uint16_t>(address - line->address)];
        };
        // A record that runs past $FFFF goes on at $0000, as the buffer stores it. One request
        // would end below its start, which the read routine cannot walk, and the bytes that did
        // match would be reported as the mismatch; each side of the wrap is asked for alone.
        for (std::size_t done = 0; done < expected.size();) {
            const auto first = static_cast<std::uint16_t>(line->address + done);
            const std::size_t count =
                std::min(expected.size() - done, std::size_t{0x10000} - first);
            const RangeReply reply =
                RequestRange(session, first, static_cast<int>(count), matchesFile);
            done += count;
            if (reply.complete()) {
                continue;
            }
            if (reply.exchange != Exchange::Ok) {
                return EndWithExchangeFailure(session, reply.exchange);
            }
            // A wrong sum over bytes that all matched names the address past the request.
            const auto address =
                reply.rejected ? *reply.rejected : static_cast<std::uint16_t>(first + count);
            return EndWithMessage(session, "Verify Error Address : $" + HexWordToStr4(address),
                                  RunResult::VerifyMismatch);
        }
    }
    SetGauge(session, session.gauge.minimum, session.gauge.maximum, session.gauge.maximum);
    return EndWithSuccessAfterPowerOff(session, Button::Verify, kVerifyCompleteText);
}

}  // namespace tarvo
