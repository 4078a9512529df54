#include "image/hex_text.h"
#include "image/s19_line.h"
#include "image/s19_reader.h"
#include "image/security_code_text.h"
#include "link/program_block.h"
#include "operations/gauge.h"
#include "operations/program_file_blocks.h"
#include "operations/program_opening.h"
#include "operations/routine_host.h"
#include "operations/run_end.h"
#include "operations/run_frame.h"
#include "operations/run_operations.h"

namespace tarvo {
namespace {

// Walks the file record by record, programming as it reads, so that everything before a bad
// line is programmed as the walk reaches it.
RunResult ProgramRecords(Session& session, ImageRecordSource& reader, LeftOutBytes& leftOut,
                         std::size_t& programmedBytes) {
    const StartedRecords started(reader);
    while (auto line = reader.nextRecord()) {
        if (IsFormatError(*line)) {
            return EndWithFileError(session, reader.formatErrorText());
        }
        for (const ProgramBlock& block :
             ProgramBlocksOfRecord(*line, session.state.Device, leftOut)) {
            const ProgramReply reply = session.host->programBlock(session, block.start, block.data);
            if (reply.exchange != Exchange::Ok) {
                return EndWithExchangeFailure(session, reply.exchange);
            }
            if (!reply.programmed) {
                const auto next = static_cast<std::uint16_t>(block.start + block.data.size());
                return EndWithMessage(session, "Program Error Address : $" + HexWordToStr4(next),
                                      RunResult::ProgramError);
            }
            programmedBytes += block.data.size();
        }
    }
    SetGauge(session, session.gauge.minimum, session.gauge.maximum, session.gauge.maximum);
    return EndWithSuccessBeforePowerOff(session, Button::Program, kProgramCompleteText);
}

}  // namespace

RunResult ProgramHexFile(Session& session, ImageRecordSource& file) {
    if (auto ended = OpenProgram(session, &file)) {
        return *ended;
    }
    session.panel.setStatus("Programming Device From File \"" +
                            FileNameAsShown(session.state.FileNameText) + "\"");
    if (!file.start()) {
        return EndWithFileError(session, kOpenFileError);
    }
    LeftOutBytes leftOut;
    std::size_t programmedBytes = 0;
    const RunResult result = ProgramRecords(session, file, leftOut, programmedBytes);
    if (leftOut.count > 0) {
        session.panel.notice(LeftOutNotice(leftOut, session.state.Device));
    }
    // "Device Program Complete..." alone would pass for a programmed chip.
    if (result == RunResult::Success && programmedBytes == 0) {
        session.panel.notice(NothingProgrammedNotice(session.state.Device));
    }
    return result;
}

}  // namespace tarvo
