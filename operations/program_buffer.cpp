#include <span>

#include "image/hex_text.h"
#include "link/program_block.h"
#include "operations/device_ranges.h"
#include "operations/program_opening.h"
#include "operations/routine_host.h"
#include "operations/run_end.h"
#include "operations/run_frame.h"
#include "operations/run_operations.h"

namespace tarvo {

RunResult ProgramBuffer(Session& session) {
    if (auto ended = OpenProgram(session, nullptr)) {
        return *ended;
    }
    const CurrentDevice& device = session.state.Device;
    const auto& bytes = session.state.Image.bytes();
    session.panel.setStatus("Programming : " + RangesText(device));
    for (const DeviceBlock& block : DeviceBlocks(device)) {
        const ProgramReply reply = session.host->programBlock(
            session, block.start,
            std::span<const std::uint8_t>(bytes.data() + block.start,
                                          static_cast<std::size_t>(block.size)));
        if (reply.exchange != Exchange::Ok) {
            return EndWithExchangeFailure(session, reply.exchange);
        }
        if (!reply.programmed) {
            return EndWithMessage(session, "Program Error Address : $" + HexWordToStr4(block.start),
                                  RunResult::ProgramError);
        }
    }
    return EndWithSuccessAfterPowerOff(session, Button::Program, kProgramCompleteText);
}

}  // namespace tarvo
