#include "bench/operation_cases.h"

#include "bench/bench_image.h"
#include "image/s19_reader.h"

namespace tarvo::bench {

std::string_view OperationName(BenchOperation operation) {
    switch (operation) {
        case BenchOperation::Erase:
            return "Erase";
        case BenchOperation::Blank:
            return "Blank";
        case BenchOperation::ProgramBuffer:
            return "Program-buffer";
        case BenchOperation::ProgramFile:
            return "Program-file";
        case BenchOperation::VerifyBuffer:
            return "Verify-buffer";
        case BenchOperation::VerifyFile:
            return "Verify-file";
        case BenchOperation::Read:
            return "Read";
    }
    return "?";
}

std::optional<BenchOperation> ParseOperationName(std::string_view text) {
    for (BenchOperation operation : kAllOperations) {
        if (OperationName(operation) == text) {
            return operation;
        }
    }
    return std::nullopt;
}

bool ChipStartsProgrammed(BenchOperation operation) {
    return operation != BenchOperation::Blank && operation != BenchOperation::ProgramBuffer &&
           operation != BenchOperation::ProgramFile;
}

void PrepareHost(BenchOperation operation, ProgramState& state, MessageSink& sink,
                 const std::string& patternFile) {
    FillWithPattern(state);
    if (operation == BenchOperation::ProgramFile || operation == BenchOperation::VerifyFile) {
        state.FilePath = patternFile;
        state.FileNameText = FileNameWithoutFolders(patternFile);
        OpenS19File(state, sink, patternFile);
    }
}

RunResult Click(BenchOperation operation, Session& session) {
    switch (operation) {
        case BenchOperation::Erase:
            return EraseDeviceClick(session);
        case BenchOperation::Blank:
            return BlankDeviceClick(session);
        case BenchOperation::ProgramBuffer:
        case BenchOperation::ProgramFile:
            return ProgramDeviceClick(session);
        case BenchOperation::VerifyBuffer:
        case BenchOperation::VerifyFile:
            return VerifyDeviceClick(session);
        case BenchOperation::Read:
            return ReadDeviceClick(session);
    }
    return RunResult::Ignored;
}

}  // namespace tarvo::bench
