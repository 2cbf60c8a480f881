#pragma once

#include <array>
#include <memory>
#include <optional>

#include "ui/kit/TVKButton.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKDrawingUtilities.h"

class TVKNodeFace;
class TVKVocoderKey;

/** The hover overlay of a key: the note name and three bars fading in over
    125 ms while the pointer is over the key (nothing on a disabled key). */
class TVKVocoderKeyHoverAnimation final : public TVKComponent
{
public:
    TVKVocoderKeyHoverAnimation (TVKProcessorInterface* processorToUse, TVKVocoderKey& keyToUse);

    void paint (juce::Graphics& g) override;
    void vBlankCallback() override { repaint(); }

    /** The level now: a linear fade from the last painted level. */
    [[nodiscard]] float currentLevel() const;
    void startFade (bool hovered);
    /** Back at rest with no frame callback (the key was disabled mid-fade). */
    void drop();

    TVKVocoderKey& key;
    juce::String noteName;
    juce::Rectangle<int> textArea;
    bool isHovered = false;
    juce::int64 transitionStartMs = 0;
    float value = 0.0f;
    float targetValue = 0.0f;
    float startValue = 0.0f;
};

/** The strip at the top of a key that glows while the detected pitch lies
    within half a semitone of the key's note, and fades out after it leaves,
    the longer the note was held (0.05 s up to 8 s). */
class TVKVocoderKeyDetectedAnimation final : public TVKComponent
{
public:
    TVKVocoderKeyDetectedAnimation (TVKProcessorInterface* processorToUse, TVKVocoderKey& keyToUse);

    void paint (juce::Graphics& g) override;
    /** Repaints only when the glow's colour has moved from what was last
        painted, or its fade is over: a long fade keeps one colour for many
        frames near its end. */
    void vBlankCallback() override;

    /** Semitones from the detected pitch to the key (the keyboard, every frame). */
    void setPitchDistance (float semitones);
    /** Dark, with the initial fade time. */
    void reset();
    /** The glow's opacity now: (1 - progress)^2 times the peak. */
    [[nodiscard]] float currentBrightness() const;
    /** Whether the fade has run its course: nothing is drawn. */
    [[nodiscard]] bool hasFaded() const;

    static constexpr float noDetection = 0.5f;
    static constexpr double shortestFadeSeconds = 0.05;
    static constexpr double longestFadeSeconds = 8.0;

    TVKVocoderKey& key;
    float distance = noDetection;
    double fadeSeconds = shortestFadeSeconds;
    juce::int64 lastChangeMs = 0;
    juce::int64 detectionStartMs = 0;
    float peak = 0.0f;
    /** The glow's colour at the last paint that covered the whole strip. */
    std::optional<juce::uint32> paintedGlow;
};

/** One key of the vocoder keyboard: a toggle for one note of the scale (the
    keyboard binds it to a "NoteActive" property in Pitch Track), drawn with
    its notched outline, a lit fill for the note being produced, a scale bar,
    the hover overlay and the detected-pitch strip. Clicks in a notch belong
    to the black key above it. A click posts SCALE_CHANGED.

    Threads: message thread only. */
class TVKVocoderKey final : public TVKButton
{
public:
    TVKVocoderKey (TVKProcessorInterface* processorToUse, int note);
    ~TVKVocoderKey() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void enablementChanged() override;

    /** Sets the lit flag, repainting the fill area when it changes. */
    void setLit (bool shouldBeLit);

    [[nodiscard]] static bool isBlackNote (int note) noexcept;

    /** Where the fill and its outline draw (key coordinates): the key's
        bounds less the notches, where the black keys lie. */
    [[nodiscard]] juce::RectangleList<int> getFillArea() const;

    /** Where the key's opaque fill hides whatever lies beneath (key coordinates). */
    [[nodiscard]] juce::RectangleList<int> getOpaqueArea() const;

    static constexpr int notchWidth = 23;
    static constexpr float notchDepth = 97.0f;
    static inline const juce::Colour purple { TVKColours::violet2 };

    int noteIndex = 0;
    TVKNodeFace* pitchDetectionNode = nullptr;
    bool isBlack = false;
    bool isLit = false;
    juce::Path outline;
    /** The outline's stroke as the framework would make it at strokeScale (0: not made). */
    juce::Path outlineStroke;
    float strokeScale = 0.0f;
    juce::ColourGradient normalFill;
    juce::ColourGradient litFill;
    TVKVocoderKey* leftNeighbour = nullptr;
    TVKVocoderKey* rightNeighbour = nullptr;
    std::unique_ptr<TVKVocoderKeyHoverAnimation> hoverOverlay;
    std::unique_ptr<TVKVocoderKeyDetectedAnimation> detectedStrip;

private:
    [[nodiscard]] bool showsScaleBar() const;
    /** The key's own drawing: its fill, outline, scale bar and press. */
    void paintFace (juce::Graphics& g);

    /** What a picture of the face shows, and where it lands. */
    struct FaceState
    {
        juce::uint32 bar = 0;
        bool pressed = false;
        TVKDevicePixels pixels;

        [[nodiscard]] bool matches (const FaceState& other) const noexcept
        {
            return bar == other.bar && pressed == other.pressed && pixels.matches (other.pixels);
        }
    };
    /** Pictures of the face at the window's pixels, unlit and lit: an
        overlay that animates over the key repaints it every frame, and the
        face then costs a copy instead of its paths' rasterisation. */
    struct Face
    {
        juce::Image image;
        std::optional<FaceState> state;
    };
    std::array<Face, 2> faces;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKVocoderKey)
};
