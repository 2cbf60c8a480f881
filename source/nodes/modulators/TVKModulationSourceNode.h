#pragma once

#include <array>
#include <vector>

#include "graph/TVKProcessorNodeBase.h"
#include "nodes/modulators/TVKLevelHistoryWriter.h"
#include "nodes/readouts/TVKModulationSourceReadout.h"
#include "parameters/TVKParameter.h"

/** What the four modulation sources (macro, morphing LFO, drawn curve,
    envelope follower) share: one input bus of 40 modulation channels per
    parameter row (after any audio inputs), one output channel, and a block
    that computes one value, writes it to every sample of output channel 0,
    feeds the level histories of the node's readout and clears the per-voice
    values of the block. Targets read that channel per block, or the value the source
    publishes with setOutputValue in applyParametersImmediately at a full pull.

    The base's pulls store the rows' plain values in row order; a row without
    a bound parameter reads 0.

    Host sync: a source that locks its phase to the song position takes the
    position in seconds (from the host's seconds, else its beats at the host
    tempo, else its samples at the host rate), so the phase is the same at every
    oversampling factor; the phase is wrapped into [0, 1).

    Threads: construction and the state operations on the message thread;
    prepare where the graph prepares; the block, the pulls, resetState and
    applyParametersImmediately on the audio thread under the node's lock. */
class TVKModulationSourceNode : public TVKProcessorNodeBase
{
public:
    static constexpr int channelsPerRow = 40;
    static constexpr int maxRows = 4;

    /** The base's prepare, and the level history's window for the new rate;
        every source's prepare starts with it. */
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void storeStateToTree() override {}
    void validateLoadedState (bool fromHostSession) override
    {
        TVKProcessorNodeBase::validateLoadedState (fromHostSession);
    }
    void playbackStopped() override {}
    void resetState (bool) override {}
    void stateValuesUpdated() override {}
    [[nodiscard]] TVKReadout* getReadout() noexcept override { return &readout; }

    /** The phase of a position in cycles, wrapped into [0, 1): pre-roll
        (negative positions) counts back from the cycle's end. */
    [[nodiscard]] static double wrapPhase (double cycles) noexcept;

    /** Nearest integer, halves away from zero, held inside the int range; 0 for NaN. */
    [[nodiscard]] static int roundToIndex (double value) noexcept;

protected:
    TVKModulationSourceNode (int nodeId, int nodeKind, int numAudioInputs, int numHistories,
                             TVKProcessorInterface* processorInterface);

    /** The block's value; the frame writes it out. Audio thread. */
    virtual float computeBlockValue (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept = 0;

    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) final;

    /** The row's current mapping (0 the first, and for an unbound row). In
        line: sources ask for it every block. */
    [[nodiscard]] int getMappingIndex (int row) const noexcept
    {
        const auto* parameter = parameterHandler->getParameter (row);
        return parameter != nullptr ? parameter->getCurrentMappingIndex() : 0;
    }
    /** The converter kind of the row's current mapping; fallback for an unbound row. */
    [[nodiscard]] const juce::Identifier& getMappingKind (int row, const juce::Identifier& fallback) const noexcept;

    /** The song position of this block in seconds: asked of the play head once
        per block; without a position, the last one known, else 0. */
    [[nodiscard]] double getHostPositionSeconds() noexcept;

    /** Whether the block holds a note-on with a velocity above 0, on any channel. */
    [[nodiscard]] static bool hasNoteOn (const juce::MidiBuffer& midi) noexcept;
    /** How many such note-ons it holds. */
    [[nodiscard]] static int countNoteOns (const juce::MidiBuffer& midi) noexcept;

    /** Writes a per-voice value into one of the voice tables; a voice outside the table is skipped. */
    static void setVoiceValue (std::vector<float>& table, int voice, float value) noexcept;

    /** The node's readout, for what a source shows beyond its level history. Audio thread. */
    [[nodiscard]] TVKModulationSourceReadout& getSourceReadout() noexcept { return readout; }

private:
    TVKModulationSourceReadout readout;
    TVKLevelHistoryWriter historyWriter;

    double hostSeconds = 0.0;
    bool hostSecondsThisBlock = false;
    bool hostSecondsKnown = false;
};
