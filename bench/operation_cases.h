#pragma once
// The operations every benchmark runs, on which chip, and how the host and the chip are set
// up for each so that it ends in success.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "image/message_sink.h"
#include "operations/operations.h"
#include "operations/session.h"
#include "sim/types.h"

namespace tarvo::bench {

enum class BenchOperation {
    Erase,
    Blank,
    ProgramBuffer,
    ProgramFile,
    VerifyBuffer,
    VerifyFile,
    Read
};

inline constexpr std::array<BenchOperation, 7> kAllOperations{
    BenchOperation::Erase,       BenchOperation::Blank,        BenchOperation::ProgramBuffer,
    BenchOperation::ProgramFile, BenchOperation::VerifyBuffer, BenchOperation::VerifyFile,
    BenchOperation::Read,
};

// "Erase", "Blank", "Program-buffer", "Program-file", "Verify-buffer", "Verify-file", "Read".
std::string_view OperationName(BenchOperation operation);
std::optional<BenchOperation> ParseOperationName(std::string_view text);

// Verify, Read and Erase find the pattern on the chip; Blank check and Program a blank chip.
bool ChipStartsProgrammed(BenchOperation operation);

// The host's side after the device and port are chosen: the pattern in the buffer, or for the
// file modes the pattern file opened as the File menu's Open leaves it.
void PrepareHost(BenchOperation operation, ProgramState& state, MessageSink& sink,
                 const std::string& patternFile);

// The operation's button.
RunResult Click(BenchOperation operation, Session& session);

}  // namespace tarvo::bench
