#pragma once
// The operations themselves, each run after the common frame (Busy set, captions black, run
// start done) and each ending through exactly one run end.

#include <string>

#include "image/s19_record_source.h"
#include "operations/operations.h"
#include "operations/session.h"

namespace tarvo {

RunResult RunErase(Session& session);
RunResult RunBlank(Session& session);
RunResult ProgramBuffer(Session& session);
RunResult ProgramHexFile(Session& session, ImageRecordSource& file);
RunResult VerifyBuffer(Session& session);
RunResult VerifyHexFile(Session& session, ImageRecordSource& file);
RunResult RunRead(Session& session);

}  // namespace tarvo
