#pragma once
// An action for the virtual clock: a callable taken by value and run once or more, held in the
// object itself when it fits. A simulated run schedules an action for nearly every bit, byte and
// instruction slice; held in a std::function, most of them (any capture beyond two words) cost
// a heap allocation and a free, which under the sanitizers was a quarter of a run's time. The
// captures the simulator and the host's pump use all fit; a larger one still works, on the heap.

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace sim {

class Action {
public:
    // Room for four pointers and two words more: a std::function and the object that owns it, a
    // line's frame end, the core's next slice.
    static constexpr std::size_t kInlineSize = 56;

    Action() noexcept = default;
    Action(std::nullptr_t) noexcept {}  // NOLINT(google-explicit-constructor): as std::function

    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, Action> &&
             std::is_invocable_r_v<void, std::remove_cvref_t<F>&>)
        Action(F&& callable) {  // NOLINT(google-explicit-constructor): a lambda passes as an action
        using Callable = std::remove_cvref_t<F>;
        if constexpr (FitsInline<Callable>()) {
            ::new (static_cast<void*>(storage_)) Callable(std::forward<F>(callable));
            ops_ = &kInlineOps<Callable>;
        } else {
            *reinterpret_cast<Callable**>(storage_) = new Callable(std::forward<F>(callable));
            ops_ = &kHeapOps<Callable>;
        }
    }

    Action(Action&& other) noexcept { takeFrom(other); }
    Action& operator=(Action&& other) noexcept {
        if (this != &other) {
            reset();
            takeFrom(other);
        }
        return *this;
    }
    Action& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;
    ~Action() { reset(); }

    explicit operator bool() const noexcept { return ops_ != nullptr; }
    void operator()() { ops_->invoke(storage_); }

private:
    struct Ops {
        void (*invoke)(void* storage);
        // Moves the callable from `from` into the empty `to` and ends it at `from`.
        void (*relocate)(void* to, void* from) noexcept;
        void (*destroy)(void* storage) noexcept;
    };

    template <class Callable>
    static constexpr bool FitsInline() {
        return sizeof(Callable) <= kInlineSize && alignof(Callable) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible_v<Callable>;
    }

    template <class Callable>
    static Callable& inlineCallable(void* storage) {
        return *std::launder(static_cast<Callable*>(storage));
    }
    template <class Callable>
    static constexpr Ops kInlineOps{
        [](void* storage) { inlineCallable<Callable>(storage)(); },
        [](void* to, void* from) noexcept {
            Callable& source = inlineCallable<Callable>(from);
            ::new (to) Callable(std::move(source));
            source.~Callable();
        },
        [](void* storage) noexcept { inlineCallable<Callable>(storage).~Callable(); },
    };
    template <class Callable>
    static constexpr Ops kHeapOps{
        [](void* storage) { (**static_cast<Callable**>(storage))(); },
        [](void* to, void* from) noexcept {
            *static_cast<Callable**>(to) = *static_cast<Callable**>(from);
        },
        [](void* storage) noexcept { delete *static_cast<Callable**>(storage); },
    };

    void takeFrom(Action& other) noexcept {
        if (other.ops_ != nullptr) {
            other.ops_->relocate(storage_, other.storage_);
            ops_ = std::exchange(other.ops_, nullptr);
        }
    }
    void reset() noexcept {
        if (ops_ != nullptr) {
            std::exchange(ops_, nullptr)->destroy(storage_);
        }
    }

    alignas(std::max_align_t) unsigned char storage_[kInlineSize];
    const Ops* ops_ = nullptr;
};

}  // namespace sim
