#pragma once
// The virtual clock: a queue of actions by virtual time. Time moves only when the next action
// is taken from the queue, so an hour of waiting costs nothing; actions due at the same time run
// in the order they were scheduled.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>

#include "sim/types.h"

namespace sim {

class Scheduler {
public:
    using EventId = std::uint64_t;
    // Whoever scheduled an action, so all of one party's actions can be withdrawn at once (the
    // chip's, when it loses power). Zero belongs to nobody in particular.
    using Owner = const void*;

    Time now() const { return now_; }

    // `when` earlier than now() is taken as now(): the past cannot be changed.
    EventId at(Time when, std::function<void()> action, Owner owner = nullptr);
    EventId after(Time delay, std::function<void()> action, Owner owner = nullptr) {
        return at(now_ + delay, std::move(action), owner);
    }
    // Withdrawing an action that already ran, or was withdrawn, does nothing.
    void cancel(EventId id);
    void cancelAll(Owner owner);

    bool empty() const { return queue_.empty(); }
    std::optional<Time> nextTime() const;

    // Takes the earliest action, moves the clock to its time and runs it. False when the queue
    // is empty.
    bool runNext();
    // Runs every action due at or before now() (including those they schedule for now()).
    void runDue();
    // Moves the clock forward without running anything; used where an outside clock leads (a
    // real-time server injecting a byte that arrived from the terminal). Never moves backwards
    // and never past an action still queued.
    void advanceTo(Time when);

private:
    struct Key {
        Time when;
        EventId id;
        bool operator<(const Key& other) const {
            return when != other.when ? when < other.when : id < other.id;
        }
    };
    struct Event {
        std::function<void()> action;
        Owner owner;
    };

    Time now_{0};
    EventId nextId_ = 1;
    std::map<Key, Event> queue_;
    std::unordered_map<EventId, Time> whenById_;
};

}  // namespace sim
