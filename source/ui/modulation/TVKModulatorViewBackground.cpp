/*
 * Paints a modulator view's backdrop from an image that is rendered on the first draw with a
 * non-empty area and from then on only rescaled, so resizing the view needs no new picture.
 */
#include "ui/modulation/TVKModulatorViewBackground.h"
#include "ui/kit/TVKColours.h"

juce::Image TVKModulatorViewBackground::makePicture (Kind kind)
{
    juce::Image image (juce::Image::ARGB, pictureWidth, pictureHeight, true);
    juce::Graphics g (image);
    // Drawn in panel units, twice over.
    g.addTransform (juce::AffineTransform::scale (2.0f));

    g.setColour (TVKColours::grey10);
    g.fillRoundedRectangle (0.0f, 0.0f, 994.0f, 142.0f, 9.0f);

    // The LFO's display starts farther right, which widens its control well: from x = 4 it spans
    // 544 - 12 = 532 units, ending at 536, 8 short of the display.
    const auto displayLeft = kind == lfo ? 544.0f : 427.0f;
    g.setColour (TVKColours::grey9);
    g.fillRoundedRectangle (4.0f, 22.0f, displayLeft - 12.0f, 116.0f, 6.0f);
    g.setColour (TVKColours::grey8);
    g.drawRoundedRectangle (4.5f, 22.5f, displayLeft - 13.0f, 115.0f, 6.0f, 1.0f);

    g.setColour (juce::Colour (0xFF16181C));
    g.fillRoundedRectangle (displayLeft, 1.0f, 993.0f - displayLeft, 140.0f, 8.0f);
    return image;
}

void TVKModulatorViewBackground::draw (juce::Graphics& g)
{
    if (area.isEmpty())
        return;

    if (! picture.isValid())
        picture = makePicture (kind);

    g.drawImage (picture, area, juce::RectanglePlacement::stretchToFit);
}
