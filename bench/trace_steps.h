#pragma once
// A step of a job read from tarvo-cli's trace, where each command's beginning is an entry
// ("command verify") on the same clock as the bytes.

#include <optional>
#include <string>

namespace tarvo::bench {

// The seconds from the last "command verify" entry to the last byte entry after it; nothing
// when the trace has no verify or no byte after it.
std::optional<double> VerifySecondsInTrace(const std::string& trace);

// The one speed other than 9600 that the trace's "baud N" entries changed the line to (the fast
// line's), 9600 when there is none; nothing when the job changed to two such speeds (auto
// stepped down), since the frames on the pin can then not be told apart by speed.
std::optional<unsigned> FastLineBaudInTrace(const std::string& trace);

}  // namespace tarvo::bench
