#pragma once
// The ways an operation ends after its run start, each through exactly one run end.

#include <string>

#include "link/echo_exchange.h"
#include "link/session.h"
#include "operations/operations.h"

namespace tarvo {

// A failed exchange: ErrorEcho or ErrorRead, which end the run.
RunResult EndWithExchangeFailure(Session& session, Exchange failure);

// A result message (not blank, verify or program error, refused code): the status line and an
// error box with `text`, then the run end.
RunResult EndWithMessage(Session& session, const std::string& text, RunResult result);

// A file problem: an error box with `text` and the run end; the status line keeps its text.
RunResult EndWithFileError(Session& session, const std::string& text);

}  // namespace tarvo
