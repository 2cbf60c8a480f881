#pragma once

#include <atomic>

#include <juce_core/juce_core.h>

/** A copyable value held in a relaxed atomic, so that a juce::CachedValue of it
    can be updated on the message thread while the audio thread reads it.

    Threads: copy, assignment and reads are single atomic operations and may
    happen on any thread. */
template <typename T>
class TVKAtomicWrapper
{
public:
    TVKAtomicWrapper() noexcept = default;
    TVKAtomicWrapper (T initial) noexcept : value (initial) {}
    TVKAtomicWrapper (const TVKAtomicWrapper& other) noexcept : value (other.load()) {}

    TVKAtomicWrapper& operator= (const TVKAtomicWrapper& other) noexcept
    {
        value.store (other.load(), std::memory_order_relaxed);
        return *this;
    }

    bool operator== (const TVKAtomicWrapper& other) const noexcept { return load() == other.load(); }
    bool operator!= (const TVKAtomicWrapper& other) const noexcept { return ! (*this == other); }

    operator T() const noexcept { return load(); }

    [[nodiscard]] T load() const noexcept { return value.load (std::memory_order_relaxed); }

private:
    std::atomic<T> value { T() };
};

namespace juce
{
template <typename T>
struct VariantConverter<TVKAtomicWrapper<T>>
{
    static TVKAtomicWrapper<T> fromVar (const var& v) { return TVKAtomicWrapper<T> (static_cast<T> (v)); }
    static var toVar (const TVKAtomicWrapper<T>& wrapper) { return var (wrapper.load()); }
};
} // namespace juce
