#pragma once

#include <atomic>

class TVKProcessorNodeBase;

/** One named meter value of a node. addMeterValue hands it out before
    processing; the node keeps it and writes through it on the audio thread,
    where a lookup by name would build a string. A default handle (no such
    meter) writes nothing and reads 0. */
class TVKMeterHandle
{
public:
    TVKMeterHandle() noexcept = default;

    [[nodiscard]] bool isValid() const noexcept { return value != nullptr; }

    void set (float newValue) const noexcept
    {
        if (value != nullptr)
            value->store (newValue, std::memory_order_relaxed);
    }

    [[nodiscard]] float get() const noexcept
    {
        return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
    }

private:
    friend class TVKProcessorNodeBase;
    explicit TVKMeterHandle (std::atomic<float>* target) noexcept : value (target) {}

    std::atomic<float>* value = nullptr;
};
