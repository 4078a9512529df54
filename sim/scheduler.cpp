#include "sim/scheduler.h"

#include <algorithm>

namespace sim {

Scheduler::EventId Scheduler::at(Time when, std::function<void()> action, Owner owner) {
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
    heap_.push_back({std::max(when, now_), id});
    std::push_heap(heap_.begin(), heap_.end(), std::greater<>{});
    return id;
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
        std::pop_heap(heap_.begin(), heap_.end(), std::greater<>{});
        heap_.pop_back();
    }
}

void Scheduler::compactIfMostlyWithdrawn() {
    if (heap_.size() < 64 || heap_.size() < 2 * live_) {
        return;
    }
    std::erase_if(heap_, [this](const Entry& entry) { return !live(entry); });
    std::make_heap(heap_.begin(), heap_.end(), std::greater<>{});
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
    std::pop_heap(heap_.begin(), heap_.end(), std::greater<>{});
    heap_.pop_back();
    now_ = first.when;
    const std::size_t slot = slotOf(first.id);
    std::function<void()> action = std::move(slots_[slot].action);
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
