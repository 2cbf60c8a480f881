#pragma once

#include <memory>
#include <vector>

#include "dsp/curves/TVKClickableWavetable.h"
#include "nodes/modulators/TVKModulationSourceNode.h"

/** The drawn curve of a modulator slot, played as a modulation source: rows
    Rate (cycles per second, or a tempo division per cycle) and Level (-1 to
    1, negative inverts). "TriggerMode" 0 loops in step with the song position
    (locked at every full pull and reset), 1 loops and restarts at each
    note-on, 2 plays once from each note-on and holds its end.

    The drawing lives in the node state as numbered properties ("NUM_CURVES",
    "END_POINT_X_" + i, ...), written by storeStateToTree before a save and
    read back by validateLoadedState after a load. A stored count is held to
    the points actually present (and to maxStoredPoints); fewer than two
    points bring back the default triangle, which is written back.

    Threads: storeStateToTree, validateLoadedState, writeCurvesToTree and the
    editor's edits of getCurve on the message thread; the block renders a
    changed drawing itself, on the audio thread (see the source frame). */
class TVKSynthClickableEnvelopeNode final : public TVKModulationSourceNode
{
public:
    static constexpr int nodeKind = 16;
    static constexpr int loopOnHost = 0;
    static constexpr int loopOnNotes = 1;
    static constexpr int oneShotOnNotes = 2;
    static constexpr int maxStoredPoints = 4096;
    static constexpr int minGridDivisions = 1;
    static constexpr int maxGridDivisions = 64;
    static inline const juce::String defaultEnvelopeName { "DEFAULT" };

    // The drawing's node-state properties; point i adds its index to the prefixes.
    static inline const juce::Identifier numPointsKey { "NUM_CURVES" };
    static inline const juce::String endPointXPrefix { "END_POINT_X_" };
    static inline const juce::String endPointYPrefix { "END_POINT_Y_" };
    static inline const juce::String controlPointXPrefix { "CONTROL_POINT_X_" };
    static inline const juce::String controlPointYPrefix { "CONTROL_POINT_Y_" };
    static inline const juce::Identifier horizontalGridKey { "HORIZONTAL_GRID_COUNT" };
    static inline const juce::Identifier verticalGridKey { "VERTICAL_GRID_COUNT" };

    TVKSynthClickableEnvelopeNode (int nodeNumber, TVKProcessorInterface* processorInterface);
    ~TVKSynthClickableEnvelopeNode() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void storeStateToTree() override;
    void validateLoadedState (bool fromHostSession) override;
    void applyParametersImmediately() override;
    void resetState (bool playheadJumped) override;
    void bindStateValues() override;

    /** The drawing, grid and envelope name into a tree (the node state, or a curve preset's). */
    void writeCurvesToTree (juce::ValueTree& tree);

    [[nodiscard]] TVKClickableWavetable& getCurve() noexcept { return curve; }
    [[nodiscard]] TVKClickableWavetable* getEditableCurve() noexcept override { return &curve; }
    bool writeEditableCurveToTree (juce::ValueTree& tree) override
    {
        writeCurvesToTree (tree);
        return true;
    }
    [[nodiscard]] const TVKClickableWavetable& getCurve() const noexcept { return curve; }

protected:
    float computeBlockValue (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept override;

private:
    void readCurvesFromTree();
    void applyCurveSettings (bool force) noexcept;
    void alignToHostTimeline() noexcept;
    void installVoiceHooks();

    TVKClickableWavetable curve;
    std::vector<std::unique_ptr<TVKClickableWavetable>> voiceCurves;
    /** Cycles per second after the tempo mapping, for the host alignment. */
    float rateHz = 0.0f;
    TVKReadOnlyCachedValue<TVKAtomicWrapper<int>> triggerMode;
    TVKReadOnlyCachedValue<juce::String> envelopeName;
};
