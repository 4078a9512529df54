#pragma once
// The virtual clock: a queue of actions by virtual time. Time moves only when the next action
// is taken from the queue, so an hour of waiting costs nothing; actions due at the same time run
// in the order they were scheduled.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/action.h"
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
    EventId at(Time when, Action action, Owner owner = nullptr);
    EventId after(Time delay, Action action, Owner owner = nullptr) {
        return at(now_ + delay, std::move(action), owner);
    }
    // Withdrawing an action that already ran, or was withdrawn, does nothing.
    void cancel(EventId id);
    void cancelAll(Owner owner);

    bool empty() const { return live_ == 0; }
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
    // The queue is a binary heap of (time, id) in a vector, the actions in slots reused from a
    // free list: a run schedules and withdraws a timer for nearly every byte, and a tree and a
    // hash table of nodes spent most of a simulated run's time allocating and freeing them.
    // A withdrawn action leaves its heap entry behind, skipped when it comes up; an id names
    // its slot in its low bits and orders by its high ones, which count up.
    struct Entry {
        Time when;
        EventId id;
    };
    // The heap keeps the earliest on top: same-time actions in the order scheduled.
    static bool earlier(Entry a, Entry b) {
        return a.when != b.when ? a.when < b.when : a.id < b.id;
    }
    struct Slot {
        EventId id = 0;  // 0 while the slot is free
        Action action;
        Owner owner = nullptr;
    };
    static constexpr unsigned kSlotBits = 24;
    static std::size_t slotOf(EventId id) { return id & ((EventId{1} << kSlotBits) - 1); }
    bool live(const Entry& entry) const { return slots_[slotOf(entry.id)].id == entry.id; }
    void release(std::size_t slot);
    // The heap's own moves, by index and by value: the standard algorithms' references and
    // temporaries each cost a guarded stack slot under AddressSanitizer, which made them most
    // of a scheduled action's cost there.
    void push(Entry entry);
    void popTop();
    void siftDown(std::size_t hole, Entry entry);
    // Drops withdrawn entries from the top: kept so after every change, the top is always the
    // next action.
    void dropWithdrawnTop();
    // Rebuilds the heap without its withdrawn entries once they outnumber the live ones.
    void compactIfMostlyWithdrawn();

    Time now_{0};
    EventId sequence_ = 1;
    std::vector<Entry> heap_;
    std::vector<Slot> slots_;
    std::vector<std::size_t> freeSlots_;
    std::size_t live_ = 0;
};

}  // namespace sim
