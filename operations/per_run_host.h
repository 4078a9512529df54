#pragma once
// The host of the system's own conversation: every run power-cycles the target, sends its
// security code and loads a RAM routine of its own (erase, read or program), which serves the
// run byte by byte and ends with the run's power-off.

#include "operations/routine_host.h"

namespace tarvo {

class PerRunHost final : public RoutineHost {
public:
    std::optional<RunResult> open(Session& session, const Opening& opening) override;
    Exchange erase(Session& session) override;
    // A read request each, judged byte by byte as it arrives.
    RangeCheck blankScan(Session& session, std::uint16_t first, std::uint16_t last) override;
    RangeCheck compareRange(Session& session, std::uint16_t first,
                            std::span<const std::uint8_t> expected) override;
    // Each range was checked as it came.
    RangeCheck finishChecks(Session& session) override;
};

}  // namespace tarvo
