#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The backdrop of a modulator view: a picture at twice the popup's panel
    size (1988 x 284), drawn once per kind and scaled into the view. The
    panel's grey with a darker well behind the controls and one behind the
    display, both at their places in a 994 x 142 panel. */
class TVKModulatorViewBackground
{
public:
    enum Kind
    {
        lfo,
        curve,
        follower
    };

    explicit TVKModulatorViewBackground (Kind kindToDraw) : kind (kindToDraw) {}

    /** Stores where the picture goes (the view's local bounds). */
    void setArea (juce::Rectangle<float> newArea) { area = newArea; }
    [[nodiscard]] juce::Rectangle<float> getArea() const noexcept { return area; }

    /** Nothing for an empty area; builds the picture on first use. */
    void draw (juce::Graphics& g);

    /** The full-size picture of a kind. */
    [[nodiscard]] static juce::Image makePicture (Kind kind);

    static constexpr int pictureWidth = 1988;
    static constexpr int pictureHeight = 284;

private:
    Kind kind;
    juce::Rectangle<float> area;
    juce::Image picture;
};
