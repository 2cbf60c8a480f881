#pragma once

#include <array>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "nodes/readouts/TVKCrushDistortionPreview.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"

class TVKNodeFace;

/** What the distortion does to a signal: a private crush distortion, set to
    the node's current drive, crush, bias and tone (modulation included),
    runs a fixed triangle sweep of two periods each side of the centre, and
    the output is drawn filled towards the centre line. The block's memory
    is cleared and warmed up with the sweep's last quarter before every
    drawing, so equal values always give the same curve; the band filter is
    never in the drawn path.

    Built with its frame callback on; the distortion panel binds the node.
    It redraws when one of the four values moved or a preset or sub-preset
    finished loading.

    Threads: message thread only; the private block is never the node's. */
class TVKCrushDistortionResponse : public TVKComponent
{
public:
    explicit TVKCrushDistortionResponse (TVKProcessorInterface* processorToUse);
    ~TVKCrushDistortionResponse() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void vBlankCallback() override;
    void handleMessage (const TVKMessage* message) override;

    /** Binds the distortion node (null for none), then redraws. */
    void bind (TVKNodeFace* distortionNode);
    /** Repaints when forced or when a value moved; nothing while unbound. */
    void refreshResponse (bool force);

    /** The sweep's value at a column. */
    [[nodiscard]] static float sweepAt (int column, int width) noexcept;
    /** Equal within float precision (exact for infinities and NaN). */
    [[nodiscard]] static bool nearlyEqual (float a, float b) noexcept;

    /** Not owned: the distortion node, whose rows 3 to 6 are drive, crush, bias and tone. */
    TVKNodeFace* node = nullptr;
    TVKCrushDistortionPreview crushDistortion { sweepRate, sweepBlock };
    /** The values last drawn. */
    TVKCrushDistortionPreview::Shape shapeValues;
    std::vector<float> sweep;
    juce::ColourGradient fillGradient;

    static constexpr float sweepRate = 22050.0f;
    static constexpr int sweepBlock = 256;
    static inline const juce::Colour curveColour { TVKColours::violet2 };
    static constexpr juce::uint8 disabledStrokeAlpha = 0xBF;
    static constexpr float disabledFillScale = 0.75f;
    static constexpr int driveRow = 3;

private:
    /** The node's four values now; false without a node. */
    bool readValues (TVKCrushDistortionPreview::Shape& values) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKCrushDistortionResponse)
};
