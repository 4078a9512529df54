#include "sim/scheduler.h"

#include <algorithm>

namespace sim {

Scheduler::EventId Scheduler::at(Time when, Action action, Owner owner) {
    std::size_t slot;
    if (freeSlots_.empty()) {
        slot = slots_.size();
        slots_.emplace_back();
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    }
    const EventId id = sequence_++ << kSlotBits | slot;
    slots_[slot].id = id;
    slots_[slot].action = std::move(action);
    slots_[slot].owner = owner;
    ++live_;
    push({std::max(when, now_), id});
    return id;
}

void Scheduler::push(Entry entry) {
    std::size_t hole = heap_.size();
    heap_.push_back(entry);
    while (hole > 0) {
        const std::size_t parent = (hole - 1) / 2;
        if (!earlier(entry, heap_[parent])) {
            break;
        }
        heap_[hole] = heap_[parent];
        hole = parent;
    }
    heap_[hole] = entry;
}

void Scheduler::popTop() {
    const Entry last = heap_.back();
    heap_.pop_back();
    if (!heap_.empty()) {
        siftDown(0, last);
    }
}

void Scheduler::siftDown(std::size_t hole, Entry entry) {
    const std::size_t size = heap_.size();
    for (;;) {
        std::size_t child = 2 * hole + 1;
        if (child >= size) {
            break;
        }
        if (child + 1 < size && earlier(heap_[child + 1], heap_[child])) {
            ++child;
        }
        if (!earlier(heap_[child], entry)) {
            break;
        }
        heap_[hole] = heap_[child];
        hole = child;
    }
    heap_[hole] = entry;
}

void Scheduler::release(std::size_t slot) {
    slots_[slot].id = 0;
    slots_[slot].action = nullptr;
    slots_[slot].owner = nullptr;
    freeSlots_.push_back(slot);
    --live_;
}

void Scheduler::dropWithdrawnTop() {
    while (!heap_.empty() && !live(heap_.front())) {
        popTop();
    }
}

void Scheduler::compactIfMostlyWithdrawn() {
    if (heap_.size() < 64 || heap_.size() < 2 * live_) {
        return;
    }
    std::erase_if(heap_, [this](const Entry& entry) { return !live(entry); });
    for (std::size_t hole = heap_.size() / 2; hole-- > 0;) {
        siftDown(hole, heap_[hole]);
    }
}

void Scheduler::cancel(EventId id) {
    const std::size_t slot = slotOf(id);
    if (id == 0 || slot >= slots_.size() || slots_[slot].id != id) {
        return;
    }
    release(slot);
    dropWithdrawnTop();
    compactIfMostlyWithdrawn();
}

void Scheduler::cancelAll(Owner owner) {
    for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
        if (slots_[slot].id != 0 && slots_[slot].owner == owner) {
            release(slot);
        }
    }
    dropWithdrawnTop();
    compactIfMostlyWithdrawn();
}

std::optional<Time> Scheduler::nextTime() const {
    if (heap_.empty()) {
        return std::nullopt;
    }
    return heap_.front().when;
}

bool Scheduler::runNext() {
    if (heap_.empty()) {
        return false;
    }
    const Entry first = heap_.front();
    popTop();
    now_ = first.when;
    const std::size_t slot = slotOf(first.id);
    Action action = std::move(slots_[slot].action);
    release(slot);
    dropWithdrawnTop();
    action();
    return true;
}

void Scheduler::runDue() {
    while (!heap_.empty() && heap_.front().when <= now_) {
        runNext();
    }
}

void Scheduler::advanceTo(Time when) {
    if (!heap_.empty()) {
        when = std::min(when, heap_.front().when);
    }
    now_ = std::max(now_, when);
}

}  // namespace sim
