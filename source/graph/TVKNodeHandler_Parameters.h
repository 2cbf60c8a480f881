#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include "constants/TVKModulationKeys.h"
#include "constants/TVKNodeNames.h"
#include "graph/TVKReadOnlyCachedValue.h"

class TVKParameter;
class TVKProcessorNodeBase;

/** The pooled node-state property names of one parameter key: [kind][modulator]. */
struct TVKModulationPropertyNames
{
    std::array<std::vector<juce::Identifier>, TVKConstants::numModulationPropertyKinds> names;
};

/** Shared by one binding pass, keyed by the parameter's amount key, so that the
    same parameter of every slot uses one set of identifiers. */
using TVKModulationNameCache = std::map<juce::String, TVKModulationPropertyNames>;

/** One modulation source's slot on a modulatable row. */
struct TVKModulationSlot
{
    int modInChannel = 0;
    float signal = 0.0f;
    TVKReadOnlyCachedValue<TVKAtomicWrapper<float>> amount;
    TVKReadOnlyCachedValue<TVKAtomicWrapper<bool>> bypassed;
    TVKReadOnlyCachedValue<TVKAtomicWrapper<bool>> bipolar;
    TVKReadOnlyCachedValue<TVKAtomicWrapper<float>> remapSkew;
    std::array<juce::Identifier, TVKConstants::numModulationPropertyKinds> propertyNames;
    int depthInChannel = 0;
    float depthSignal = 0.0f;
    TVKReadOnlyCachedValue<TVKAtomicWrapper<float>> depthRange;
};

/** A node's host parameters as rows, with twenty modulation slots per
    modulatable row, and the value the node's DSP uses for each row: the ramped
    base value plus the shaped contributions of the connected sources, limited to
    0..1 and mapped to a plain value through the current mapping.

    Threads:
    - message thread: bindParameter (while the processor is built),
      valueTreePropertyChanged (takes the node's callback lock to switch a
      mapping), refreshRowModulationFlags (the graph manager).
    - where the node prepares: prepare.
    - audio thread, under the node's callback lock: the compute getters. They
      never allocate or lock. Row flags, slot values and read-outs cross threads
      as relaxed atomics. */
class TVKNodeHandler_Parameters : public juce::ValueTree::Listener
{
public:
    static constexpr int numModulators = TVKConstants::numModulationSources;
    static constexpr int depthChannelOffset = TVKConstants::numModulationSources;
    static constexpr int maxRows = 32;
    static constexpr float noVoiceValue = -10000.0f;

    /** Registers itself as a listener of the node's state. A negative row count
        (an unknown node kind) throws std::length_error. */
    TVKNodeHandler_Parameters (TVKProcessorNodeBase& owner, int numRows);
    ~TVKNodeHandler_Parameters() override;

    void bindParameter (int row, TVKParameter* parameter, TVKModulationNameCache& nameCache);
    void prepare();

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override {}
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override {}
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override {}
    void valueTreeParentChanged (juce::ValueTree&) override {}
    void valueTreeRedirected (juce::ValueTree&) override {}

    float computeValue (int row) noexcept;
    float computeValueFromInputs (int row, const juce::AudioBuffer<float>& block) noexcept;
    float computeVoiceValue (int row, int voice) noexcept;
    float computeVoiceValueThisBlock (int row, int voice) noexcept;
    float computeModulatedValue (int row, TVKParameter& parameter, bool storeReadouts, int samplesToAdvance) noexcept;

    /** Recomputes every row's flag from the node's input links. */
    void refreshRowModulationFlags() noexcept;

    /** Moves after every change a pull could see: a bound parameter's value,
        ramp target, mapping or readout refresh, a row's modulation flag. Any
        thread. */
    [[nodiscard]] std::uint32_t getChangeCount() const noexcept { return changes->load (std::memory_order_acquire); }

    /** True while pulling again could give other values with no change
        counted: a row's ramp is still moving, or a row is modulated. Audio
        thread, after a pull. */
    [[nodiscard]] bool isSettling() const noexcept;

    [[nodiscard]] int getNumRows() const noexcept { return static_cast<int> (rows.size()); }
    // In line: nodes ask for their rows' mappings every block.
    [[nodiscard]] TVKParameter* getParameter (int row) const noexcept
    {
        return row >= 0 && row < getNumRows() ? rows[static_cast<size_t> (row)] : nullptr;
    }
    [[nodiscard]] const std::vector<TVKParameter*>& getParameters() const noexcept { return rows; }
    [[nodiscard]] bool rowHasModulation (int row) const noexcept;
    [[nodiscard]] float getModulatedValue (int row) const noexcept;
    [[nodiscard]] float getModulationSum (int row) const noexcept;
    [[nodiscard]] float getSlotAmount (int row, int modulator) const noexcept;
    [[nodiscard]] TVKModulationSlot* getSlot (int row, int modulator) const noexcept;

private:
    enum class SourceKind
    {
        controlValue,
        heldVoiceValue,
        voiceValueThisBlock
    };

    [[nodiscard]] bool isModulatedRow (int row, const TVKParameter& parameter) const noexcept;
    [[nodiscard]] float readSource (int channel, SourceKind kind, int voice) const noexcept;
    void takeSourceSignals (int row, SourceKind kind, int voice) noexcept;
    [[nodiscard]] bool isInputConnected (int channel) const noexcept;
    float plainValue (int row, TVKParameter& parameter, int samplesToAdvance, bool storeReadouts) noexcept;
    // Apart from computeValueFromInputs, whose unmodulated rows then need no stack frame.
    [[gnu::noinline]] float computeModulatedValueFromInputs (int row, TVKParameter& parameter,
                                                             const juce::AudioBuffer<float>& block) noexcept;

    std::vector<TVKParameter*> rows;
    // Shared with the bound parameters, which may outlive the node.
    const std::shared_ptr<std::atomic<std::uint32_t>> changes = std::make_shared<std::atomic<std::uint32_t>> (0u);
    std::vector<std::atomic<float>> modulatedValues;
    std::vector<std::atomic<float>> modulationSums;
    std::atomic<juce::uint32> rowModulationFlags { 0 };
    std::vector<std::atomic<float>> slotAmounts;
    std::vector<std::vector<std::unique_ptr<TVKModulationSlot>>> slots;
    TVKProcessorNodeBase& node;

    JUCE_DECLARE_NON_COPYABLE (TVKNodeHandler_Parameters)
};
