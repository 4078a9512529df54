#pragma once
// CPU time spent so far, user and system together, for the stretch a benchmark measures.

#include <chrono>

namespace tarvo::bench {

// All threads of this process.
std::chrono::nanoseconds ProcessCpuTime();
// The calling thread alone.
std::chrono::nanoseconds ThreadCpuTime();
// Times this process gave up the CPU to wait (a host that blocks in its waits does so for
// nearly every byte; one that spins hardly ever).
long VoluntaryContextSwitches();

}  // namespace tarvo::bench
