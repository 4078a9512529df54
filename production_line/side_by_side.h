#pragma once
// The production line's targets, each on a thread of its own, until all have ended. A stop
// signal wakes every target's wait, so each one sees it at once. With Qt the threads have
// event loops of their own (side_by_side_qt.cpp); without, each target's pump waits on the
// stop itself and plain threads do (side_by_side_threads.cpp).

#include <functional>
#include <vector>

namespace tarvo {

void RunTargetsSideBySide(std::vector<std::function<void()>> work);

}  // namespace tarvo
