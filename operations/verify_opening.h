#pragma once
// The opening both Verify sources share.

#include <optional>
#include <string>

#include "image/s19_record_source.h"
#include "operations/operations.h"
#include "operations/session.h"

namespace tarvo {

inline constexpr const char* kVerifyCompleteText = "Device Verify Complete...";

// Caption red; for the file source the file read into the buffer again first (with the
// reader's own messages; Verify goes on whatever it reports), so that a code taken from the
// buffer is current; then the security code, the status check and the read routine.
std::optional<RunResult> OpenVerify(Session& session, ImageRecordSource* file);

}  // namespace tarvo
