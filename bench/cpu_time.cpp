#include "bench/cpu_time.h"

#include <sys/resource.h>
#include <time.h>

namespace tarvo::bench {
namespace {

std::chrono::nanoseconds Clock(clockid_t id) {
    timespec now{};
    clock_gettime(id, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

std::chrono::nanoseconds ProcessCpuTime() {
    return Clock(CLOCK_PROCESS_CPUTIME_ID);
}

std::chrono::nanoseconds ThreadCpuTime() {
    return Clock(CLOCK_THREAD_CPUTIME_ID);
}

long VoluntaryContextSwitches() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw;
}

}  // namespace tarvo::bench
