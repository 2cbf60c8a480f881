#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "graph/interface/TVKNodeFace.h"
#include "nodes/readouts/TVKEQFace.h"
#include "parameters/TVKParameter.h"
#include "parameters/TVKParameterAttachment.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"

/** The mini EQ's curve: the four bands' summed response, the selected band's
    own shape filled, the hovered band's shape faint, and one numbered handle
    per band. Dragging a handle moves its band's frequency (across) and gain
    (up and down; Q for the types without gain) inside one host gesture per
    parameter; the wheel over a handle changes its Q; pressing a handle selects
    its band and tells the panel. Every edit goes through the parameter's
    attachment, one for each band parameter.

    Handles always come back from the parameters and the node state, so edits
    from anywhere move them. The curves are rebuilt from the coefficients the
    audio thread publishes, on the first frame after they changed, and the
    display repaints only when the curves or the handles moved.

    Threads: message thread only; the node's change flags are atomics the
    audio thread sets and this display clears. */
class TVKSimpleEQDisplay : public TVKComponent, public juce::ValueTree::Listener
{
public:
    using Band = std::uint64_t;

    /** The node, an EQ, must outlive the display. */
    TVKSimpleEQDisplay (TVKProcessorInterface* processorToUse, TVKNodeFace& nodeToShow, Band initialSelection,
                        std::function<void (Band)> bandSelected);
    ~TVKSimpleEQDisplay() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void vBlankCallback() override;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    /** Handle centres from the bands' parameters and types (with a positive
        size); repaints when they moved, or always when asked (the handles'
        looks may change where they stay). */
    void updateNodePositions (bool repaintAlways = true);

    /** The first band whose 14 px handle square holds the point. */
    [[nodiscard]] std::optional<Band> hitTestHandle (juce::Point<float> position) const;

    /** Whether the band's vertical position stands for its gain (Peak and the shelves). */
    [[nodiscard]] static bool isGainType (int type) noexcept;
    /** x of a frequency across a width, and its inverse (1000:1 logarithmic, 20 Hz to 20 kHz). */
    [[nodiscard]] static float frequencyToX (float frequencyHz, float width) noexcept;
    [[nodiscard]] static float xToFrequency (float x, float width) noexcept;
    /** y of a gain in dB (or a Q row value) across a height: +36 at the top, -36 at the bottom. */
    [[nodiscard]] static float valueToY (float value, float height) noexcept;
    [[nodiscard]] static float yToValue (float y, float height) noexcept;
    /** y of a magnitude: H + 100 at or below -36 dB, -100 at or above +36 dB. */
    [[nodiscard]] static float magnitudeToY (float magnitude, float height) noexcept;

    TVKNodeFace& node;
    TVKEQFace& eq;
    std::array<TVKEQFace::BandControls, TVKEQFace::numBands> bands;
    std::vector<juce::Point<float>> nodePositions;
    juce::Path responsePath, selectedBandPath, hoveredBandPath;
    std::uint64_t responsePointCount = 0;
    Band draggedBand = 0;
    bool isDragging = false;
    std::optional<Band> hoveredBand;
    Band selectedBand = 0;
    bool isNodePrepared = false;
    juce::Point<float> dragOffset;
    std::function<void (Band)> onBandSelected;

    static constexpr float minimumHz = 20.0f;
    static constexpr float maximumHz = 20000.0f;
    static constexpr float valueRange = 36.0f;
    static constexpr float handleRadius = 7.0f;
    static constexpr float offscreen = 100.0f;
    static inline const juce::Colour curveColour { TVKColours::grey1 };
    static inline const juce::Colour violet { TVKColours::violet2 };
    static inline const juce::Colour lavender { TVKColours::violet1 };
    static inline const juce::Colour darkViolet { TVKColours::violet3 };
    static inline const juce::Colour lightGrey { TVKColours::grey2 };
    static inline const juce::Colour hoverGrey { TVKColours::grey4 };
    static inline const juce::Colour slateGrey { TVKColours::grey5 };
    static constexpr juce::uint8 selectedFillAlpha = 0x55;
    static constexpr juce::uint8 hoveredFillAlpha = 0x2A;

private:
    // The dragged band's parameters written during a drag: frequency and the
    // vertical one (gain or Q), each inside its own gesture.
    struct DragParameters
    {
        TVKParameter* frequency = nullptr;
        TVKParameter* vertical = nullptr;
    };

    [[nodiscard]] int bandType (Band band) const;
    [[nodiscard]] bool bandEnabled (Band band) const;
    [[nodiscard]] DragParameters dragParameters (Band band) const;
    void moveDraggedHandle (const juce::MouseEvent& e);
    void writeDraggedBand();
    /** Rebuilds the curves; repaints when they changed, or always when asked. */
    void updateResponsePaths (bool repaintAlways);
    void buildPath (juce::Path& path, std::optional<Band> band);
    void drawHandles (juce::Graphics& g);
    [[nodiscard]] TVKParameterAttachment* attachmentFor (const TVKParameter* parameter) const;

    DragParameters gestureParameters;
    // Declared after the bands: each ends a gesture still open when it goes.
    std::vector<std::unique_ptr<TVKParameterAttachment>> attachments;
    std::vector<float> frequencies, left, right;
    // What a rebuild builds, compared with what was drawn before it is kept.
    std::vector<juce::Point<float>> positionsBuilt;
    std::array<juce::Path, 3> pathsBuilt;
    juce::ValueTree nodeState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKSimpleEQDisplay)
};
