#pragma once
// A sweep's case taken from the middle of a clean run rather than replayed from power-on. At the
// case's moment the clean run forks: the copy is the whole simulated world as the clean run has
// it then (chip, line, clock, the host's state and the half-finished call that drives the run),
// so scripting the case's fault or click there and letting the copy run on is the same case as
// scripting it before power-on, at the cost of the run's rest only. The clean run waits for the
// copy, reports what the copy found, and goes on to its next case.
//
// The copy's GoogleTest failures, with their file, line and trace, reach the clean run through a
// pipe and are reported there as they were; a copy that dies, or leaves its case without
// finish(), is a failure of its own. Sequential: one copy at a time, so the sweep's figures and
// its early stop after too many failed cases stay what they were.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

namespace tarvo::reliability {

// Whether a fork costs less than a replay from power-on. Not under AddressSanitizer: a fork
// there copies the page tables of its shadow memory and quarantine, tens of milliseconds in a
// sweep's process, more than a whole run's replay (measured: a sweep took two to three times
// as long). The sweeps then replay every case.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kForkingPays = false;
#else
inline constexpr bool kForkingPays = true;
#endif

// Where a fork begins to pay: a case this many steps or more after the chip's power-on. A fork
// and its copy's first writes cost about what a replay of a thousand or two steps costs, more
// on a loaded machine; a case earlier in its conversation is replayed.
inline constexpr std::size_t kForkFromStep = 2500;

class CaseFork {
public:
    CaseFork() = default;
    // In a copy, ends it as finish() does, after a failure: the copy left its case.
    ~CaseFork();
    CaseFork(const CaseFork&) = delete;
    CaseFork& operator=(const CaseFork&) = delete;

    // Forks. True in the copy, whose failures from now on carry `what` as their trace; false in
    // the clean run, once the copy has ended and its failures are reported here.
    bool split(const std::string& what);
    bool inCopy() const { return inCopy_; }
    // In the copy: hands its failures to the clean run and ends the process.
    [[noreturn]] void finish();

private:
    bool inCopy_ = false;
    int toParent_ = -1;
    ::testing::TestPartResultArray results_;
    std::unique_ptr<::testing::ScopedFakeTestPartResultReporter> reporter_;
    std::unique_ptr<::testing::ScopedTrace> trace_;
};

}  // namespace tarvo::reliability
