#include <thread>

#include "production_line/side_by_side.h"

namespace tarvo {

// Each target's pump watches the stop (an event on Windows, the signal pipe elsewhere) and so
// wakes for it on its own: all that is left here is to wait for every thread.
void RunTargetsSideBySide(std::vector<std::function<void()>> work) {
    std::vector<std::thread> threads;
    threads.reserve(work.size());
    for (std::function<void()>& job : work) {
        threads.emplace_back(std::move(job));
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

}  // namespace tarvo
