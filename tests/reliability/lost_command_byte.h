#pragma once
// What the resident routine does with a request whose command byte the line lost: it takes the
// first address's high byte as the command and the bytes after it as that command's, so that
// the request turns into another, chosen by the bytes the host happens to send next and by
// what the overlay space holds.

#include <cstddef>

#include "tests/reliability/conversation.h"

namespace tarvo::reliability {

// The report a run ends with when the request whose command byte is step `index` lost it: no
// response or a communication error, as the request's bytes, the overlay in place and the
// host's idle time before each byte decide. A request this does not know fails the test.
Outcome::Kind LostCommandByte(const Conversation& conversation, std::size_t index,
                              Operation operation);

}  // namespace tarvo::reliability
