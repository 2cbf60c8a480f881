#pragma once

#include <atomic>
#include <functional>

#include <juce_data_structures/juce_data_structures.h>

#include "dsp/TVKFunctionalFadeOut.h"

class TVKGlobalInfo;
class TVKProcessorInterface;
class TVKProcessorNodeBase;

/** Lets an effect node clear its oversampler without a click when the host
    transport stops or starts, under two machine-wide settings:
    "NODE_STOP_RESET" (default on) fades the wet path out, resets at silence
    and fades back in; "NODE_START_RESET" (default off) resets at once on every
    start. A tempo-scale change always resets at once.

    The settings are never read on the audio thread: a listener on the
    settings tree (called on the thread that changes a setting) keeps two
    atomics current. The settings object must outlive the handler.

    Threads: construction and destruction on the message thread;
    onNodeStart, onNodeStop, prepare and the block steps on the audio thread
    under the owning node's lock. */
class TVKNodeResetHandler final : private juce::ValueTree::Listener
{
public:
    /** Seeds both settings where absent and reads them. */
    TVKNodeResetHandler (TVKProcessorNodeBase& owner, std::function<void()> callback);
    ~TVKNodeResetHandler() override;

    /** Both fades at the host rate; a fade under way continues. */
    void prepare (float sampleRate, float maximumBlockSize);

    /** After every full parameter pull: resets at once when asked to on start
        or when the tempo scale changed in this block. */
    void onNodeStart();

    /** At the first block after the transport stopped: starts both fade-outs
        when asked to. */
    void onNodeStop() noexcept;

    /** On the effect's input, after the dry copy: fades; at silence resets and
        fades back in. */
    void processInput (float* left, float* right, int numSamples);

    /** On the effect's output, before the dry/wet mix: fades and re-arms. */
    void processOutput (float* left, float* right, int numSamples) noexcept;

    [[nodiscard]] bool resetsOnStart() const noexcept { return startReset.load (std::memory_order_relaxed); }
    [[nodiscard]] bool resetsOnStop() const noexcept { return stopReset.load (std::memory_order_relaxed); }

    static constexpr bool defaultStartReset = false;
    static constexpr bool defaultStopReset = true;

    TVKProcessorInterface* processor;
    TVKProcessorNodeBase& node;
    std::function<void()> resetCallback;
    TVKFunctionalFadeOut inputFade;
    TVKFunctionalFadeOut outputFade;

private:
    void refreshSettings();
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;

    TVKGlobalInfo* globalInfo = nullptr;
    std::atomic<bool> startReset { defaultStartReset };
    std::atomic<bool> stopReset { defaultStopReset };

    JUCE_DECLARE_NON_COPYABLE (TVKNodeResetHandler)
};
