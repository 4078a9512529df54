#include "formats/image_file.h"
#include "operations/operations.h"
#include "operations/run_frame.h"
#include "operations/run_operations.h"

namespace tarvo {
namespace {

// The frame every operation button shares: ignored while a run is going on, else Busy set,
// captions black and the target power-cycled before the operation proper.
template <typename Operation>
RunResult RunFramed(Session& session, Operation operation) {
    if (session.state.Busy) {
        return RunResult::Ignored;
    }
    session.state.Busy = true;
    ClearColor(session);
    BeforeRun(session);
    return operation();
}

}  // namespace

RunResult EraseDeviceClick(Session& session) {
    return RunFramed(session, [&] { return RunErase(session); });
}

RunResult BlankDeviceClick(Session& session) {
    return RunFramed(session, [&] { return RunBlank(session); });
}

RunResult ProgramDeviceClick(Session& session) {
    return RunFramed(session, [&] {
        const auto file = ImageFileRecords(session.state.FilePath);
        return session.state.FileLoaded ? ProgramHexFile(session, *file) : ProgramBuffer(session);
    });
}

RunResult ProgramDeviceClick(Session& session, ImageRecordSource& checkedFile) {
    return RunFramed(session, [&] { return ProgramHexFile(session, checkedFile); });
}

RunResult VerifyDeviceClick(Session& session) {
    return RunFramed(session, [&] {
        const auto file = ImageFileRecords(session.state.FilePath);
        return session.state.FileLoaded ? VerifyHexFile(session, *file) : VerifyBuffer(session);
    });
}

RunResult VerifyDeviceClick(Session& session, ImageRecordSource& checkedFile) {
    return RunFramed(session, [&] { return VerifyHexFile(session, checkedFile); });
}

RunResult ReadDeviceClick(Session& session) {
    return RunFramed(session, [&] { return RunRead(session); });
}

}  // namespace tarvo
