/*
 * Draws how far the produced pitch is from its target, refreshed once per frame. The display's
 * vBlankCallback copies the carrier's notes, derives a pitch class and a deviation from them, and
 * pushes these into its two child components, asking for repaints only where something changed.
 * The note display's fade is shared between that callback, which starts and cancels it, and the
 * child's own paint, which marks it finished. The bar row's geometry comes from rowFor alone, so
 * painting, partial repaints and the cent ticks stay aligned.
 */
#include "ui/resynthesis/TVKVocoderRetuneDisplay.h"

#include <algorithm>
#include <cmath>

#include "constants/TVKNodePropertyKeys.h"
#include "dsp/pitch/TVKScale.h"
#include "nodes/readouts/TVKCarrierReadout.h"
#include "nodes/readouts/TVKReadoutProvider.h"
#include "nodes/readouts/TVKVoiceChainReadout.h"
#include "parameters/TVKParameterManager.h"
#include "ui/kit/TVKCachedComponentImage.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/TVKHelpText.h"

namespace
{
const juce::Colour centreColour { TVKColours::grey2 };
const juce::Colour litColour { TVKColours::violet2 };
const juce::Colour idleColour { TVKColours::grey6 };
const juce::Colour shade { TVKColours::grey10 };
constexpr int topFadeEnd = 12;
constexpr int bottomFadeStart = 24;
constexpr int bottomFadeEnd = 36;
} // namespace

//==============================================================================
TVKVocoderRetuneBar::TVKVocoderRetuneBar (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    setInterceptsMouseClicks (false, false);
}

// n bars take 6n - 4 px, as the last one needs no gap after it, hence the + 4. The number of gaps
// is kept even so that the number of bars is odd and one bar sits in the centre. A width of 292
// gives 49 slots, 48 gaps, a row 290 wide and a margin of 1; a width too small for three bars
// gives 0 gaps.
TVKVocoderRetuneBar::Row TVKVocoderRetuneBar::rowFor (float width) noexcept
{
    const auto slots = (int) ((width + 4.0f) / pitch);
    Row row;
    row.gaps = std::max (0, slots % 2 == 0 ? slots - 2 : slots - 1);
    row.width = pitch * (float) row.gaps + barWidth;
    row.margin = (width - row.width) / 2.0f;
    return row;
}

void TVKVocoderRetuneBar::setValue (float newValue)
{
    const auto row = rowFor ((float) getWidth());
    // Maps -1 to the row's left end and +1 to its right end: in a 292 px bar 0 lands on 146 and
    // 0.5 on 218.5.
    const auto placeOf = [&row] (float v) { return row.margin + (v + 1.0f) * row.width / 2.0f; };
    const auto centre = row.margin + row.width / 2.0f;
    auto left = std::min (placeOf (value), placeOf (newValue));
    auto right = std::max (placeOf (value), placeOf (newValue));

    // When the sign changes, bars go out on one side and light up on the other, so the span must
    // take in the centre.
    if ((value > 0.0f) != (newValue > 0.0f) || (value < 0.0f) != (newValue < 0.0f))
    {
        left = std::min (left, centre);
        right = std::max (right, centre);
    }

    // Stored only now, because the span above needs the old value as well as the new one.
    value = newValue;

    // A bar's blend reaches 4 px either side of the value's place; the bar
    // itself is barWidth wide, and a pixel more to spare.
    constexpr float reach = 4.0f + barWidth + 1.0f;
    repaint (juce::Rectangle<float>::leftTopRightBottom (left - reach, 0.0f, right + reach, (float) getHeight())
                 .getSmallestIntegerContainer());
}

void TVKVocoderRetuneBar::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto row = rowFor (w);

    // With no gaps there is no row to draw, and the division by row.gaps below would be by zero.
    if (row.gaps <= 0)
        return;

    const auto valueX = row.margin + (value + 1.0f) * row.width / 2.0f;
    const auto centreX = row.margin + row.width / 2.0f;

    for (int k = 0; k <= row.gaps; ++k)
    {
        const auto x = row.margin + pitch * (float) k;
        const auto u = (float) k / (float) row.gaps * 2.0f - 1.0f;
        auto colour = idleColour;

        // Tested first, so the centre bar keeps its own colour whatever the value is.
        if (centreX >= x && centreX < x + barWidth)
        {
            colour = centreColour;
        }
        else if ((u > 0.0f && value > 0.0f) || (u < 0.0f && value < 0.0f))
        {
            // a is 0 for a bar that ends well left of the value and 1 for one well right of it,
            // with a 6 px ramp between. At a width of 292 and a value of 0.5, the bar at 211 is
            // fully lit, the one at 217 is about 42 percent of the way to idle and the one at 223
            // is idle. For negative values the lit side is the right one, so the proportion is
            // reversed.
            const auto a = juce::jlimit (0.0f, 1.0f, (valueX - (x + 4.0f)) / ((x - 2.0f) - (x + 4.0f)));
            const auto p = value > 0.0f ? a : 1.0f - a;
            colour = litColour.interpolatedWith (idleColour, p);
        }

        const auto magnitude = std::abs (u);
        // Bars are solid up to 60 percent of the way out, then fade evenly to a quarter: 0.8 gives
        // 0.625 and 1.0 gives 0.25.
        const auto alpha = magnitude < 0.6f ? 1.0f : 1.0f - (std::min (magnitude, 1.0f) - 0.6f) * 0.75f / 0.39999998f;
        g.setColour (colour.withMultipliedAlpha (alpha));
        g.fillRect (x, 1.0f, barWidth, h - 2.0f);
    }
}

//==============================================================================
TVKVocoderRetuneNoteDisplay::TVKVocoderRetuneNoteDisplay (TVKProcessorInterface* processorToUse)
    : TVKComponent (processorToUse)
{
    // Index n holds the name of pitch class n, which is how paint looks it up.
    for (int n = 0; n < 12; ++n)
        noteNames.add (replaceAccidentalGlyphs (getMidiNoteName (n, false)));

    fadeStart = clock();
    setInterceptsMouseClicks (false, false);
}

// At 304 by 36 this gives a box of 28 by 20 at (138, 8); the sizes stop at 0 when the component is
// smaller than its insets.
juce::Rectangle<float> TVKVocoderRetuneNoteDisplay::boxFor (float width, float height) noexcept
{
    return { boxInset, boxTop, std::max (0.0f, width - 2.0f * boxInset), std::max (0.0f, height - 2.0f * boxTop) };
}

void TVKVocoderRetuneNoteDisplay::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    g.setColour (TVKColours::grey10);
    g.fillRoundedRectangle (boxFor (w, h), boxCorner);

    // The box is drawn before this, so it stays when the name has gone.
    if (fadedOut)
        return;

    auto colour = TVKColours::grey3;

    if (fading)
    {
        // The alpha follows the clock and not a frame count, so the fade lasts equally long at any
        // frame rate: 750 ms in, it is 0.5.
        const auto alpha = juce::jlimit (0.0, 1.0, 1.0 - (double) (clock() - fadeStart) / fadeMs);

        if (alpha <= 0.0)
        {
            // Set here and not in vBlankCallback, so that the frames stop asking for repaints only
            // after one paint has left the name out.
            fadedOut = true;
            return;
        }

        colour = colour.withAlpha ((juce::uint8) juce::roundToInt (alpha * 255.0));
    }

    // No note has been seen yet while the pitch class is still -1.
    if (pitchClass < 0 || pitchClass > 11)
        return;

    g.setColour (colour);
    g.setFont (TVKFonts::inter12());
    g.drawText (noteNames[pitchClass], getLocalBounds().toFloat(), juce::Justification::centred, true);
}

// Measures every name, not just the current one, because a repaint has to cover both the old name
// and the new one. The names are centred in the bounds, so the area must be worked out again for
// each size.
void TVKVocoderRetuneNoteDisplay::resized()
{
    // Laid out as drawText lays out a line; the glyphs' outlines may overhang
    // their boxes a little, and antialiasing a pixel more.
    constexpr float overhang = 2.0f;
    const auto bounds = getLocalBounds().toFloat();
    juce::Rectangle<float> reach;

    for (const auto& name : noteNames)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addCurtailedLineOfText (TVKFonts::inter12(), name, 0.0f, 0.0f, bounds.getWidth(), true);
        glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), bounds.getX(), bounds.getY(), bounds.getWidth(),
                              bounds.getHeight(), juce::Justification::centred);
        reach = reach.getUnion (glyphs.getBoundingBox (0, -1, true));
    }

    // The box whole, so that no repaint's edge crosses its antialiased rim.
    const auto box = boxFor (bounds.getWidth(), bounds.getHeight()).expanded (overhang);
    nameArea =
        reach.expanded (overhang).getUnion (box).getSmallestIntegerContainer().getIntersection (getLocalBounds());
}

void TVKVocoderRetuneNoteDisplay::repaintName()
{
    repaint (nameArea);
}

//==============================================================================
TVKVocoderRetuneDisplay::CentBars::CentBars (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    setInterceptsMouseClicks (false, false);
}

void TVKVocoderRetuneDisplay::CentBars::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    g.setGradientFill (juce::ColourGradient::vertical (idleColour, 0.0f, idleColour.withAlpha ((juce::uint8) 0), h));

    // The width stands for 200 cents starting at -100, so 25 is the -75 mark and 150 the +50 mark.
    // The half pixel centres each 1 px line on its place.
    for (const auto cents : { 25.0f, 50.0f, 150.0f, 175.0f })
        g.drawRect (juce::Rectangle<float> (cents * w / 200.0f - 0.5f, 0.0f, 1.0f, h), 1.0f);
}

//==============================================================================
TVKVocoderRetuneDisplay::TVKVocoderRetuneDisplay (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    setCallVBlankCallback (true);
    setTooltip (TVKHelpText::retuneDisplay);

    retuneBar = std::make_unique<TVKVocoderRetuneBar> (processorToUse);
    addAndMakeVisible (*retuneBar);
    // Added after the bar row, so its dark box covers the bars behind the name.
    noteDisplay = std::make_unique<TVKVocoderRetuneNoteDisplay> (processorToUse);
    addAndMakeVisible (*noteDisplay);
    centBars = std::make_unique<CentBars> (processorToUse);
    // The ticks change only with their size, so a cached image spares drawing them on each frame.
    TVKCachedComponentImage::setBuffered (*centBars, true);
    addAndMakeVisible (*centBars);
}

TVKVocoderRetuneDisplay::~TVKVocoderRetuneDisplay() = default;

void TVKVocoderRetuneDisplay::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    noteDisplay->setBounds (0, 0, w, h - 12);
    retuneBar->setBounds (6, 0, w - 12, h - 12);

    // Uses the bar's new width, so the bar must be placed first. At 304 wide the row runs from 7
    // to 297, and the ticks get exactly that span.
    const auto row = TVKVocoderRetuneBar::rowFor ((float) retuneBar->getWidth());
    const auto left = juce::roundToInt ((float) retuneBar->getX() + row.margin);
    const auto right = juce::roundToInt ((float) retuneBar->getX() + row.margin + row.width);
    centBars->setBounds (left, 36, right - left, 12);

    clipPath.clear();
    clipPath.addRoundedRectangle (1.0f, 1.0f, (float) std::max (0, w - 2), 34.0f, 7.0f);
}

void TVKVocoderRetuneDisplay::paintOverChildren (juce::Graphics& g)
{
    // Each gradient is clear beyond its band, so only the band is filled: the
    // rest would blend transparent pixels over the whole display every frame.
    const auto fillBand = [&] (int top, int bottom, juce::ColourGradient gradient)
    {
        // Restores the clip after each band; without it the second band would be cut to the first,
        // which it does not touch, and nothing would be drawn.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (clipPath);
        g.reduceClipRegion (0, top, getWidth(), bottom - top);
        g.setGradientFill (std::move (gradient));
        g.fillAll();
    };

    // A row of margin on the clear side of each band: the gradient is already clear there.
    fillBand (0, topFadeEnd + 1,
              juce::ColourGradient::vertical (shade, 0.0f, shade.withAlpha ((juce::uint8) 0), (float) topFadeEnd));
    fillBand (bottomFadeStart - 1, getHeight(),
              juce::ColourGradient::vertical (shade.withAlpha ((juce::uint8) 0), (float) bottomFadeStart, shade,
                                              (float) bottomFadeEnd));
}

void TVKVocoderRetuneDisplay::vBlankCallback()
{
    auto* readouts = processor->getReadoutProvider();
    const auto* carrier = readouts != nullptr ? readouts->getReadout<TVKCarrierReadout> (carrierNode) : nullptr;
    const auto mode = (int) processor->getParameterManager()->getNodeValueTree (
        pitchDetectionNode)[TVKConstants::PitchDetectionKeys::globalSynthMode];

    // Clearing the notes sends the code below down its no-pitch path: the name fades and the
    // deviation returns to 0.
    if (carrier == nullptr || ! TVKVoiceChainReadout::isTrackingMode (mode))
    {
        inputNote = outputNote = -1.0f;
        targetNote = -1;
    }
    else
    {
        inputNote = carrier->inputNote.get();
        outputNote = carrier->outputNote.get();
        targetNote = carrier->targetNote.get();
    }

    if (inputNote >= 0.0f && inputNote < 128.0f)
    {
        // The name shown is that of the produced note, while the detected input note only decides
        // whether there is one. 61.4 rounds to 61 and gives 1; the second modulo keeps negative
        // notes in range, so -1 gives 11.
        const auto pitchClass = ((int) std::round (outputNote + 0.000000015f) % 12 + 12) % 12;

        if (pitchClass != noteDisplay->pitchClass)
        {
            noteDisplay->pitchClass = pitchClass;
            noteDisplay->repaintName();
        }

        // Needed even when the pitch class is the same, since a half-faded or vanished name must
        // return at full strength. The flags are read here before they are cleared.
        if (noteDisplay->fading || noteDisplay->fadedOut)
            noteDisplay->repaintName();

        noteDisplay->fading = false;
        noteDisplay->fadedOut = false;
    }
    else
    {
        // The start time is taken only on the first frame without a pitch; taken on each one, the
        // fade would never advance. The pitch class is kept, so the last name is what fades.
        if (! noteDisplay->fading)
        {
            noteDisplay->fadeStart = noteDisplay->clock();
            noteDisplay->fading = true;
        }

        // Once the name has faded out there is nothing left to animate.
        if (! noteDisplay->fadedOut)
            noteDisplay->repaintName();
    }

    // Measured in semitones: an output of 60.25 with target 60 gives 0.25, or 25 cents. Without a
    // valid target the bars rest at the centre.
    const auto deviation =
        targetNote >= 0 && targetNote <= 127 ? juce::jlimit (-1.001f, 1.001f, outputNote - (float) targetNote) : 0.0f;

    // Compares with the value last drawn, so slow drift adds up until it passes the threshold, and
    // a steady pitch costs no repaint.
    if (std::abs (deviation - retuneBar->value) > 0.001f)
    {
        retuneBar->setValue (deviation);
    }
}
