#include "image/hex_text.h"
#include "image/s19_line.h"
#include "image/s19_reader.h"
#include "link/gauge.h"
#include "link/run_frame.h"
#include "operations/program_block.h"
#include "operations/program_file_blocks.h"
#include "operations/program_opening.h"
#include "operations/run_end.h"
#include "operations/run_operations.h"

namespace tarvo {
namespace {

// Walks the file record by record, programming as it reads, so that everything before a bad
// line is programmed as the walk reaches it.
RunResult ProgramRecords(Session& session, S19FileReader& reader, LeftOutBytes& leftOut,
                         std::size_t& programmedBytes) {
    while (auto line = reader.nextRecord()) {
        if (IsS19FormatError(*line)) {
            reader.close();
            return EndWithFileError(session, kFormatS19Error);
        }
        for (const ProgramBlock& block :
             ProgramBlocksOfRecord(*line, session.state.device, leftOut)) {
            const ProgramReply reply = SendProgramBlock(session, block.start, block.data);
            if (reply.exchange != Exchange::Ok) {
                reader.close();
                return EndWithExchangeFailure(session, reply.exchange);
            }
            if (!reply.programmed) {
                reader.close();
                const auto next = static_cast<std::uint16_t>(block.start + block.data.size());
                return EndWithMessage(session, "Program Error Address : $" + HexWordToStr4(next),
                                      RunResult::ProgramError);
            }
            programmedBytes += block.data.size();
        }
    }
    reader.close();
    SetGauge(session, session.gauge.minimum, session.gauge.maximum, session.gauge.maximum);
    session.panel.setStatus("Device Program Complete...");
    session.panel.setCaptionColour(Button::Program, CaptionColour::Lime);
    AfterRun(session);
    return RunResult::Success;
}

}  // namespace

RunResult ProgramHexFile(Session& session, const std::string& path) {
    if (auto ended = OpenProgram(session, &path)) {
        return *ended;
    }
    session.panel.setStatus("Programming Device From File \"" + session.state.FileNameText + "\"");
    S19FileReader reader;
    if (!reader.open(path)) {
        return EndWithFileError(session, kOpenFileError);
    }
    LeftOutBytes leftOut;
    std::size_t programmedBytes = 0;
    const RunResult result = ProgramRecords(session, reader, leftOut, programmedBytes);
    if (leftOut.count > 0) {
        session.panel.notice(LeftOutNotice(leftOut, session.state.device));
    }
    // "Device Program Complete..." alone would pass for a programmed chip.
    if (result == RunResult::Success && programmedBytes == 0) {
        session.panel.notice(NothingProgrammedNotice(session.state.device));
    }
    return result;
}

}  // namespace tarvo
