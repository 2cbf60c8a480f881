#pragma once

#include <memory>

#include "constants/TVKNodeNames.h"
#include "ui/controls/readouts/TVKValueReadoutSlider.h"
#include "ui/kit/TVKColours.h"
#include "ui/resynthesis/TVKScaleControlsComponentBase.h"

class TVKNodeFace;

/** The right part of the keyboard panel: root, scale and tuning reference of
    the pitch detection node (24), and the panel's preset lock, which locks
    and unlocks every setting of the keyboard panel at once (the node's own
    list of them). Root and scale are usable only in the modes that retune
    (Pitch Track, MIDI Track); the reference is not in External.

    Threads: message thread only. */
class TVKScaleControlsPanel final : public TVKScaleControlsComponentBase
{
public:
    explicit TVKScaleControlsPanel (TVKProcessorInterface* processorToUse);
    ~TVKScaleControlsPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void handleMessage (const TVKMessage* message) override;

    /** Writes the scale's twelve notes, then "ScaleType", so that a listener of the type finds the notes in place. */
    void applyScale (int scaleIndex) override;
    void applyLockState (bool locked) override;
    /** The node's present notes, whatever the scale. */
    NoteMask getNoteMask (int scaleIndex) const override;

    /** Enables the controls for the node's global mode. */
    void updateEnabledStates();

    static constexpr int nodeId = TVKConstants::pitchDetectionNode;
    static constexpr int referenceParameterIndex = 62;
    static inline const juce::Colour panelColour { TVKColours::grey8 };
    static inline const juce::Colour dotColour { TVKColours::grey6 };
    static inline const juce::Colour separatorColour { TVKColours::grey7 };
    static inline const juce::Colour captionColour { TVKColours::grey4 };

    TVKNodeFace* pitchDetectionNode = nullptr;
    std::unique_ptr<TVKValueReadoutSlider> referenceReadout;

private:
    // The lock button follows locks switched elsewhere (another control's lock menu).
    struct LockWatcher final : juce::ValueTree::Listener
    {
        explicit LockWatcher (TVKScaleControlsPanel& ownerToUse) : owner (ownerToUse) {}
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
        void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { owner.updateLockButtonSafely(); }
        TVKScaleControlsPanel& owner;
    };

    void updateLockButtonSafely();

    juce::ValueTree sessionTree;
    LockWatcher lockWatcher { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKScaleControlsPanel)
};

/** The dark rounded panel picture shared by the keyboard panel's side parts. */
namespace TVKKeyboardPanelPainting
{
inline constexpr float panelCornerSize = 7.5f;
void fillPanel (juce::Graphics& g, juce::Rectangle<float> bounds);
} // namespace TVKKeyboardPanelPainting
