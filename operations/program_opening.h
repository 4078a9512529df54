#pragma once
// The opening both Program sources share.

#include <optional>
#include <string>

#include "image/s19_record_source.h"
#include "operations/operations.h"
#include "operations/session.h"

namespace tarvo {

inline constexpr const char* kProgramCompleteText = "Device Program Complete...";

// Caption red; for the file source the file read into the buffer again (with the reader's own
// messages; Program goes on whatever it reports); the blank code and the status check; the
// program routine loaded and started; the gauge set over both device ranges.
std::optional<RunResult> OpenProgram(Session& session, ImageRecordSource* file);

}  // namespace tarvo
