#pragma once
// The choices the operator makes in the window before clicking (port, device, security) and
// the job's ways of running (--pipeline, --session), made for one target's session. The
// one-port job and each board of a production-line job set up alike.

#include "cli/command_line.h"
#include "cli/job_files.h"
#include "cli/target_connection.h"
#include "operations/session.h"

namespace tarvo {

// False when the port could not be selected; the port choice has said why.
bool SetUpSession(const CliOptions& options, const CheckedJobFiles& files, Session& session,
                  TargetConnection& connection);

}  // namespace tarvo
