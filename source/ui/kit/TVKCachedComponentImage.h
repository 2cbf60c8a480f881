#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/TVKDrawingUtilities.h"

/** A component's picture kept for its paints, as the framework's buffering
    keeps it (setBufferedToImage), but made at the window's pixels
    (TVKDevicePixels): the scale of the whole transform and the fraction of a
    pixel the component lands on. A paint then copies it 1:1 at any scale,
    where the framework's picture is resampled at every paint between whole
    scales. Made again when that scale or fraction changes; between whole
    scales, where a repainted part's edges would fall inside pixels, an
    invalid part makes the whole picture again.

    Threads: message thread only. */
class TVKCachedComponentImage final : public juce::CachedComponentImage
{
public:
    explicit TVKCachedComponentImage (juce::Component& owner);

    /** As the framework's setBufferedToImage, with one of these as the
        picture: on gives the component one unless it has one, off takes it;
        either change repaints the component. */
    static void setBuffered (juce::Component& component, bool shouldBeBuffered);

    void paint (juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override;

    [[nodiscard]] const juce::Image& getImage() const noexcept { return image; }

private:
    void findInkedColumns();

    juce::Component& owner;
    juce::Image image;
    TVKDevicePixels pixels;
    juce::RectangleList<int> validArea;
    /** Per row of a transparent picture, the columns with anything in them:
        a paint blends only those. Empty for an opaque one. */
    std::vector<juce::Range<int>> inkedColumns;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TVKCachedComponentImage)
};
