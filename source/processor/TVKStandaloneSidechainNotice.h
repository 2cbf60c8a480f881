#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include "interface/TVKProcessorInterface.h"

/** Why "External" is silent in the standalone app. There the sidechain is the
    audio device's inputs 3 and 4: the app turns the processor's sidechain bus
    on only while the device has them. When External is chosen without them,
    the first time in a session, a notice says why.

    Threads: construction, destruction and the check on the message thread;
    busesChanged from any thread (it only schedules the check). */
class TVKStandaloneSidechainNotice final : private juce::ValueTree::Listener, private juce::AsyncUpdater
{
public:
    static constexpr int sidechainBus = 1;

    /** Follows "GlobalSynthMode" in the pitch detection node's state. */
    TVKStandaloneSidechainNotice (TVKProcessorInterface& processorInterface, juce::ValueTree voiceChainState);
    ~TVKStandaloneSidechainNotice() override;

    /** The processor's buses changed. */
    void busesChanged() { triggerAsyncUpdate(); }

    [[nodiscard]] static juce::String getTitle();
    [[nodiscard]] static juce::String getMessage();

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void handleAsyncUpdate() override;

    TVKProcessorInterface& processor;
    juce::ValueTree state;
    bool queued = false;
};
