#pragma once

#include <array>
#include <memory>

#include "ui/effects/TVKMiniEffectPanelBase.h"
#include "ui/kit/TVKColours.h"

class TVKDropdown;
class TVKMultiBandCompressorDisplay;
class TVKValueReadoutSlider;

/** The multiband compressor's panel: the "Bands" dropdown (1 to 3, the node
    property "NumberOfBands" holding the shown number), the interactive band
    display, the Attack, Release and Depth knobs and one gain readout per
    band, of which those beyond the band count are disabled. */
class TVKMiniCompressorPanel final : public TVKMiniEffectPanelBase
{
public:
    explicit TVKMiniCompressorPanel (TVKProcessorInterface* processorToUse);
    ~TVKMiniCompressorPanel() override;

    /** A new, unbound panel. */
    static std::unique_ptr<TVKMiniEffectPanelBase> create (TVKProcessorInterface* processorToUse);

    void connectToNode() override;
    juce::String getEffectName() const override { return "Compressor"; }
    bool hasLeftDivider() const override { return false; }
    void paint (juce::Graphics& g) override;
    void resized() override;
    /** Also puts the readouts back in line with the band count after an un-bypass. */
    void audioGraphRebuilt() override;

    /** Enables the readouts up to the band count; nothing while bypassed. */
    void updateBandGainReadouts (int bandCount);

    std::unique_ptr<TVKMultiBandCompressorDisplay> display;
    std::unique_ptr<TVKDropdown> bandsDropdown;
    std::unique_ptr<TVKKnobContainer> attackKnob;
    std::unique_ptr<TVKKnobContainer> releaseKnob;
    std::unique_ptr<TVKKnobContainer> depthKnob;
    std::array<std::unique_ptr<TVKValueReadoutSlider>, 3> bandGainReadouts;

    enum Row
    {
        attackRow = 3,
        releaseRow,
        depthRow,
        crossover1Row,
        crossover2Row,
        upwardThresholdRow,
        downwardThresholdRow = upwardThresholdRow + 3,
        upwardRatioRow = downwardThresholdRow + 3,
        downwardRatioRow = upwardRatioRow + 3,
        makeupGainRow = downwardRatioRow + 3
    };

    static constexpr int compressorNodeKind = 14;
    static inline const juce::Colour numberColour { TVKColours::grey2 };
    static constexpr juce::uint8 disabledNumberAlpha = 0xBF;

private:
    JUCE_DECLARE_NON_COPYABLE (TVKMiniCompressorPanel)
};
