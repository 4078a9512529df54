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

// Whether a case is forked from the clean run rather than replayed from power-on: a case this
// many steps or more after the chip's power-on (a session's second run counts the first's).
// A fork and its copy's first writes cost about what a replay of a thousand or two steps costs,
// more on a loaded machine; a case earlier in its conversation is replayed.
//
// Under AddressSanitizer a fork costs what the process holds at that moment: the quarantine
// keeps freed memory from reuse (256 MB), so every run of the process adds pages, and a fork
// copies the page tables of all of them and of their shadow, which the copy and the clean run
// then fault in again as they write. A small program's fork took 18 ms of system time with the
// quarantine filling, 2 ms with it off (not an option here: it would find less). So the sweeps
// run their forked cases first, while the process holds its clean runs only. ReadJK3's stop
// sweep, replaying its early cases first and then forking from step 2500 at 400 MB, took
// 32.2 s (10.2 s of it system time) where replaying every case took 29.8 s (one run each); with
// the forked cases first, 33.5 s (3.2 s system) against 36.7 s replayed (medians of three, one
// core each, on a loaded machine). A session's second run, all of it forked, took 2.9 s
// against 2.6 s replayed: there a fork costs what a whole replay costs, so under
// AddressSanitizer a second run is forked from the same step as any other run.
inline constexpr std::size_t kForkFromStep = 2500;
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kForkEverySecondRun = false;
#else
inline constexpr bool kForkEverySecondRun = true;
#endif

// `index` counts the steps since the chip's power-on; `secondRun` is a session's second run.
inline bool ForkPays(std::size_t index, bool secondRun) {
    return index >= kForkFromStep || (secondRun && kForkEverySecondRun);
}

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
