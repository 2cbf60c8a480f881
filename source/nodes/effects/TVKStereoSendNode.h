#pragma once

#include "graph/TVKProcessorNodeBase.h"

/** A fixed connection point of the effects bank that passes two channels
    through untouched: the bank's input and output (nodes 29 and 162) and each
    slot's input send, empty alternative and output send (30, 31 and 40 +
    11 x). It has no rows and no state values.

    Threads: construction on the message thread; renderBlock on the audio
    thread under the node lock (beginBlock may prepare it first). */
class TVKStereoSendNode final : public TVKProcessorNodeBase
{
public:
    static constexpr int sendNodeKind = 7;
    static constexpr int numChannels = 2;

    TVKStereoSendNode (int nodeNumber, TVKProcessorInterface* processorInterface);

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;

    // Nothing a block does here touches the audio or the node, once it is prepared.
    bool passesChannelsThrough() const noexcept override { return true; }
    bool isIdleWhenPassingThrough() const noexcept override
    {
        return isPreparedNode() && ! suspensionRequested.load (std::memory_order_relaxed);
    }

    void storeStateToTree() override {}
    void validateLoadedState (bool fromHostSession) override;
    void applyParametersImmediately() override {}
    void playbackStopped() override {}
    void resetState (bool) override {}
    void pullParameters() override {}
    void pullParametersForBlock (juce::AudioBuffer<float>&) override {}
    void bindStateValues() override {}
    void stateValuesUpdated() override {}

protected:
    void renderBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
};
