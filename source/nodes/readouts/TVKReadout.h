#pragma once

#include <atomic>

/** Readouts: what the engine shows its editor. Every node kind that has a
    display owns one readout, a plain struct of atomic values, latest-value
    snapshots (TVKTripleBuffer), single-producer feeds (TVKSpscRing, read
    with copyLatest) and meter slots, and writes it as it processes: a few
    relaxed stores per block, never per sample. The editor finds them by node
    number through the processor's TVKReadoutProvider and casts them with
    readoutCast, checked against the kind tag; a node that follows another
    (node 24's settings, the carrier's for the LPC vocoder) finds that one's
    readout by number through the graph and reads it the same way.

    Threads: the owning node writes its readout on the audio thread (and where
    the graph prepares it, under its lock); any thread may read the values. A
    feed has exactly one consumer, so each one names the display that takes
    from it. */
enum class TVKReadoutKind
{
    levels,
    voiceChain,
    carrier,
    modulationSource,
    effect,
    lpcModel
};

/** The base of every readout: its kind tag, for readoutCast. */
struct TVKReadout
{
    const TVKReadoutKind kind;

    TVKReadout (const TVKReadout&) = delete;
    TVKReadout& operator= (const TVKReadout&) = delete;

protected:
    explicit TVKReadout (TVKReadoutKind readoutKind) noexcept : kind (readoutKind) {}
    ~TVKReadout() = default;
};

/** The readout as the struct of its kind; null for another kind or none. */
template <typename Readout>
[[nodiscard]] Readout* readoutCast (TVKReadout* readout) noexcept
{
    return readout != nullptr && readout->kind == Readout::readoutKind ? static_cast<Readout*> (readout) : nullptr;
}

template <typename Readout>
[[nodiscard]] const Readout* readoutCast (const TVKReadout* readout) noexcept
{
    return readout != nullptr && readout->kind == Readout::readoutKind ? static_cast<const Readout*> (readout)
                                                                       : nullptr;
}

/** One value of a readout: an atomic that its writer sets and readers get
    with relaxed ordering, each value on its own. */
template <typename T>
class TVKReadoutValue
{
public:
    constexpr TVKReadoutValue (T initial = T {}) noexcept : value (initial) {}

    [[nodiscard]] T get() const noexcept { return value.load (std::memory_order_relaxed); }
    void set (T newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }

    /** The atomic itself, for a reader that is handed one (a named meter). */
    [[nodiscard]] std::atomic<T>& getAtomic() noexcept { return value; }

private:
    std::atomic<T> value;
};
