#pragma once

#include <deque>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "base/TVKSpscRing.h"
#include "ui/controls/knobs/TVKKnobContainer.h"
#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKDropdown.h"

/** The envelope follower's editor: attack, release and level knobs, the
    invert button, a toggle that switches the attack and release mappings
    together, the (hidden by the view) source chooser, and a scrolling
    history of the follower's output level.

    Threads: message thread only. The history takes what the audio thread
    queued in the follower's second level history (the first is the response
    display's) once per frame. */
class TVKSynthEnvelopeFollowerContainer : public TVKComponent
{
public:
    /** The level history: one entry per produced value, newest at the right. */
    class TVKWaveformDisplay : public TVKComponent
    {
    public:
        explicit TVKWaveformDisplay (TVKProcessorInterface* processorToUse);

        /** The queue this display drains; null shows a still history. */
        void setHistory (TVKSpscRing<float>* queueToRead) noexcept { queue = queueToRead; }

        void paint (juce::Graphics& g) override;
        void resized() override;
        void vBlankCallback() override;

        [[nodiscard]] const std::deque<float>& getLevels() const noexcept { return levels; }
        [[nodiscard]] const std::vector<bool>& getGridMarks() const noexcept { return gridMarks; }
        [[nodiscard]] unsigned int getScroll() const noexcept { return scroll; }

        /** Recomputes the marks for the present width. */
        void setGridDivisions (int divisions);

        static inline const juce::Colour guideColour { TVKColours::grey8 };
        static inline const juce::Colour markColour { TVKColours::grey7 };
        static inline const juce::Colour lineColour { TVKColours::violet2 };

    private:
        void computeGridMarks();
        [[nodiscard]] juce::Path makeLevelPath() const;

        TVKSpscRing<float>* queue = nullptr;
        juce::Path clipShape;
        std::deque<float> levels;
        std::vector<bool> gridMarks;
        int gridDivisions = 8;
        unsigned int scroll = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKWaveformDisplay)
    };

    explicit TVKSynthEnvelopeFollowerContainer (TVKProcessorInterface* processorToUse);
    ~TVKSynthEnvelopeFollowerContainer() override;

    /** Binds every control to follower node `nodeID` (its parameters, state and
        level history); a node number without a node leaves them unbound. */
    void setNodeID (int nodeID);
    [[nodiscard]] int getNodeID() const noexcept { return nodeNumber; }

    /** Shows "AttackCurrentMapping" on the mapping toggle without notification. */
    void updateAttackMappingButton();

    void resized() override;
    void handleMessage (const TVKMessage* message) override;

    TVKWaveformDisplay history;
    TVKKnobContainer attackKnob;
    TVKKnobContainer releaseKnob;
    TVKKnobContainer levelKnob;
    TVKButton invertButton;
    TVKButton mappingToggle;
    TVKDropdown sourceDropdown;

    static inline const juce::Identifier attackMappingProperty { "AttackCurrentMapping" };
    static inline const juce::Identifier releaseMappingProperty { "ReleaseCurrentMapping" };
    static inline const juce::Identifier sourceProperty { "FollowerSource" };
    static inline const juce::Identifier invertProperty { "InvertLevel" };
    /** The follower's own history feed; the first belongs to the response display. */
    static constexpr int historyIndex = 1;

private:
    juce::ValueTree nodeState();
    void writeMappings (bool synced);

    int nodeNumber = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKSynthEnvelopeFollowerContainer)
};
