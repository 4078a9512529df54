#pragma once
// The core of the window's start-up: the state a fresh program begins in.

#include "operations/session.h"

namespace tarvo {

// Default (JK3/JL3) ranges, the buffer cleared over them, gauge 0..100, one run end so the
// target is unpowered and the window unlocked, no file and no device chosen.
void StartUp(Session& session);

}  // namespace tarvo
