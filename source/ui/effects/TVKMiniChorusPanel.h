#pragma once

#include <memory>

#include "ui/effects/TVKMiniEffectPanelBase.h"

class TVKDropdown;
class TVKSimpleChorusResponse;

/** The chorus's panel: the "Voices" dropdown (1 to 4, the node property
    "VoiceCountOption" holding the shown number), the voices display and the
    Size, Feedback, Width and Rate knobs. */
class TVKMiniChorusPanel final : public TVKMiniEffectPanelBase
{
public:
    explicit TVKMiniChorusPanel (TVKProcessorInterface* processorToUse);
    ~TVKMiniChorusPanel() override;

    /** A new, unbound panel. */
    static std::unique_ptr<TVKMiniEffectPanelBase> create (TVKProcessorInterface* processorToUse);

    void connectToNode() override;
    juce::String getEffectName() const override { return "Chorus"; }
    void resized() override;

    std::unique_ptr<TVKDropdown> voicesDropdown;
    std::unique_ptr<TVKSimpleChorusResponse> response;
    std::unique_ptr<TVKKnobContainer> sizeKnob;
    std::unique_ptr<TVKKnobContainer> rateKnob;
    std::unique_ptr<TVKKnobContainer> feedbackKnob;
    std::unique_ptr<TVKKnobContainer> widthKnob;

    enum Row
    {
        sizeRow = 3,
        feedbackRow,
        widthRow,
        rateRow
    };

    static constexpr int chorusNodeKind = 11;

private:
    JUCE_DECLARE_NON_COPYABLE (TVKMiniChorusPanel)
};
