#pragma once

#include <functional>
#include <memory>

#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"
#include "ui/resynthesis/TVKInputControlsPanel.h"
#include "ui/resynthesis/TVKScaleControlsPanel.h"
#include "ui/resynthesis/TVKVocoderKeyboard.h"

class TVKNodeFace;

/** The bottom strip of the editor: input controls, the one-octave keyboard
    and the scale controls, with an overlay that plays a half-second ripple
    along their outlines when the preset lock is switched. Visible exactly
    while no modulator popup is open.

    Threads: message thread only. */
class TVKKeyboardPanel final : public TVKComponent
{
public:
    /** The ripple: a radial gradient stroked along the side panels' and the
        keys' outlines, spreading from where the pointer was. It takes no clicks. */
    class LockAnimation final : public TVKComponent
    {
    public:
        struct Outline
        {
            juce::Path path;
            juce::AffineTransform transform;
        };

        explicit LockAnimation (TVKProcessorInterface* processorToUse);

        void paint (juce::Graphics& g) override;
        void vBlankCallback() override;

        /** The ripple's progress 0 to 1 (over half a second). */
        [[nodiscard]] double getProgress() const;
        void stop();

        static constexpr double durationSeconds = 0.5;
        static inline const juce::Colour purple { TVKColours::violet2 };

        juce::Array<Outline> outlines;
        juce::int64 startTimeMs = 0;
        juce::Point<float> centre;
        bool isRunning = false;
        bool isLocking = true;
    };

    explicit TVKKeyboardPanel (TVKProcessorInterface* processorToUse);
    ~TVKKeyboardPanel() override;

    void resized() override;
    void handleMessage (const TVKMessage* message) override;

    /** Visible exactly while the quick view shows no modulator. */
    void updateVisibility();

    /** Where the ripple starts, in screen coordinates: the main pointer. */
    std::function<juce::Point<float>()> pointerScreenPosition;

    static constexpr int sidePanelWidth = 208;
    static constexpr int gap = 4;
    static constexpr float outlineCorner = 7.5f;

    TVKNodeFace* pitchDetectionNode = nullptr;
    std::unique_ptr<TVKInputControlsPanel> inputControls;
    std::unique_ptr<TVKVocoderKeyboard> vocoderKeyboard;
    std::unique_ptr<TVKScaleControlsPanel> scaleControls;
    std::unique_ptr<LockAnimation> lockAnimation;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKKeyboardPanel)
};
