#include "sim/scheduler.h"

#include <algorithm>

namespace sim {

Scheduler::EventId Scheduler::at(Time when, std::function<void()> action, Owner owner) {
    const EventId id = nextId_++;
    const Time time = std::max(when, now_);
    queue_.emplace(Key{time, id}, Event{std::move(action), owner});
    whenById_.emplace(id, time);
    return id;
}

void Scheduler::cancel(EventId id) {
    auto found = whenById_.find(id);
    if (found == whenById_.end()) {
        return;
    }
    queue_.erase(Key{found->second, id});
    whenById_.erase(found);
}

void Scheduler::cancelAll(Owner owner) {
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (it->second.owner == owner) {
            whenById_.erase(it->first.id);
            it = queue_.erase(it);
        } else {
            ++it;
        }
    }
}

std::optional<Time> Scheduler::nextTime() const {
    if (queue_.empty()) {
        return std::nullopt;
    }
    return queue_.begin()->first.when;
}

bool Scheduler::runNext() {
    if (queue_.empty()) {
        return false;
    }
    auto first = queue_.begin();
    now_ = first->first.when;
    std::function<void()> action = std::move(first->second.action);
    whenById_.erase(first->first.id);
    queue_.erase(first);
    action();
    return true;
}

void Scheduler::runDue() {
    while (!queue_.empty() && queue_.begin()->first.when <= now_) {
        runNext();
    }
}

void Scheduler::advanceTo(Time when) {
    if (!queue_.empty()) {
        when = std::min(when, queue_.begin()->first.when);
    }
    now_ = std::max(now_, when);
}

}  // namespace sim
