/*
 * Draws a toggle button whose snowflake background fades between a plain and a glowing image, and
 * the modulation bar that goes with it. A frame hook calls animateGlow, which moves glowAmount
 * towards the modulated parameter value and asks for a repaint; paint blends the two images by
 * that amount. The images are rendered in resized, one pair for the normal and one for the hovered
 * look, so paint does no blurring. The blur helper at the top also serves other components.
 */
#include "ui/resynthesis/TVKVocoderFreezeButton.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "graph/modulation/TVKModulationManager.h"
#include "parameters/TVKParameterManager.h"
#include "services/TVKGlobalInfo.h"
#include "ui/controls/modulation/TVKModulationAssignmentDropdown.h"
#include "ui/controls/modulation/TVKModulationSlider.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKComponent.h"
#include "ui/kit/TVKFonts.h"
#include "ui/kit/TVKHelpText.h"
#include "ui/kit/TVKStackBlur.h"
#include "ui/resynthesis/TVKResynthesisIcons.h"

// Splits the image into four single-channel planes, blurs each and puts them back together. JUCE
// stores ARGB pixels with premultiplied alpha, so blurring the channels separately does not pull
// in colour from transparent pixels. The byte order does not matter, because each plane returns to
// the index it came from. Invalid images and other formats are left unchanged.
void stackBlurARGB (juce::Image& image, int radius)
{
    if (! image.isValid() || image.getFormat() != juce::Image::ARGB)
        return;

    const auto w = image.getWidth();
    const auto h = image.getHeight();
    std::array<juce::Image, 4> channels;

    {
        // Lives in its own scope, so that this access to the pixels ends before the image is
        // opened for writing below.
        juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);

        for (int c = 0; c < 4; ++c)
        {
            // The plane need not be cleared, since the loops below write each of its pixels.
            channels[(size_t) c] = juce::Image (juce::Image::SingleChannel, w, h, false);
            juce::Image::BitmapData plane (channels[(size_t) c], juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    *plane.getPixelPointer (x, y) = source.getPixelPointer (x, y)[c];
        }
    }

    for (auto& plane : channels)
        TVKStackBlur::blurSingleChannel (plane, radius);

    juce::Image::BitmapData target (image, juce::Image::BitmapData::writeOnly);

    for (int c = 0; c < 4; ++c)
    {
        juce::Image::BitmapData plane (channels[(size_t) c], juce::Image::BitmapData::readOnly);

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                target.getPixelPointer (x, y)[c] = *plane.getPixelPointer (x, y);
    }
}

//==============================================================================
TVKVocoderFreezeButton::TVKVocoderFreezeButton (TVKProcessorInterface* processorToUse)
    : TVKButton (processorToUse),
      snowflake (TVKResynthesisIcons::snowflake, TVKResynthesisIcons::sizeOf (TVKResynthesisIcons::snowflake))
{
    snowflake.recolourMode = TVKSVGIcon::strokeOnly;
    // On the clock's frames, not every refresh: the glow steps by the time
    // passed, and a clock whose hooks all keep to frames walks none between.
    vBlank = std::make_unique<TVKFrameHook> (
        *this, [this] (double) { animateGlow(); },
        [this] (double)
        {
            const auto interval = TVKValueTreeControlBase::processor->getGlobalInfo()->getMsPerFrame();
            // vBlank is null until make_unique has returned and again while the hook is being
            // destroyed, so a call at either time must not go through it.
            return vBlank != nullptr && vBlank->isFrameDue (interval, TVKComponent::vBlankToleranceMs);
        },
        true);

    setStyle (TVKButtonStyles::flatSvgText);
    getStyle()->icon =
        TVKSVGIcon (TVKResynthesisIcons::freeze, TVKResynthesisIcons::sizeOf (TVKResynthesisIcons::freeze));
    getStyle()->icon.recolourMode = TVKSVGIcon::strokeOnly;
    setRepaintsOnMouseActivity (true);
    setParameter (freezeParameter);
    setTooltip (TVKHelpText::resynthFreeze);

    // There may be no modulation manager, in which case no default amount is stored.
    if (auto* modulation = processorToUse->getModulationManager())
        modulation->defaultAmounts[freezeParameter] = 1.0f;
}

TVKVocoderFreezeButton::~TVKVocoderFreezeButton()
{
    // Ends the hook first, while the members its callbacks reach through this still exist.
    vBlank.reset();
}

void TVKVocoderFreezeButton::animateGlow()
{
    if (parameterIndex < 0)
        return;

    const auto now = clock();
    const auto dt = now - lastStepMs;
    // Updated before the early return below, so after a long rest the first step covers only the
    // time since the last call and the glow does not jump.
    lastStepMs = now;
    auto* parameters = TVKValueTreeControlBase::processor->getParameterManager();
    // The modulated value decides, not the toggle state, so the glow follows a modulator that
    // crosses 0.5 while the button itself is untouched.
    const auto wanted = parameters->getModulatedValue (parameterIndex) >= 0.5f ? 1.0f : 0.0f;

    if (juce::approximatelyEqual (wanted, glowTarget) && juce::approximatelyEqual (glowAmount, wanted))
        return;

    glowTarget = wanted;
    const auto step = (float) (dt * 0.001) * swingsPerSecond;
    // The limit makes an overshooting step land exactly on the end: 0.95 plus a step of 0.1 gives
    // 1. The comparison above then sees the swing as finished and the repaints stop.
    glowAmount = juce::jlimit (0.0f, 1.0f, glowAmount + (wanted > glowAmount ? step : -step));
    repaint();
}

// Renders at twice the component's size, so a 100 by 40 button gets images of 200 by 80, which
// paint scales down again. Only the size is compared with the existing images, so a pair must be
// requested with the same colours each time. An empty size leaves the pair as it is.
void TVKVocoderFreezeButton::renderFreezeImages (juce::Point<int> size, juce::Colour plainColour,
                                                 juce::Colour glowColour, ImagePair& pair)
{
    const auto w = size.x * 2;
    const auto h = size.y * 2;
    const auto fits = [w, h] (const juce::Image& image)
    { return image.isValid() && image.getWidth() == w && image.getHeight() == h; };

    if ((fits (pair.plain) && fits (pair.glow)) || w <= 0 || h <= 0)
        return;

    ++imagePairBuilds;

    const auto drawSnowflakes = [this] (juce::Image& image, juce::Colour colour)
    {
        juce::Graphics g (image);
        // The same icon serves all images, so its colour has to be set before each drawing.
        snowflake.setColour (colour);

        // Centres and sizes are in the doubled pixels: (8, 38) is (4, 19) on the button. The left
        // snowflake reaches to x = -54 and is cut by the image's edge.
        for (const auto centre : { juce::Point<float> { 8.0f, 38.0f }, juce::Point<float> { 330.0f, 38.0f } })
            snowflake.drawWithin (g, juce::Rectangle<float> (124.0f, 112.0f).withCentre (centre));
    };

    pair.plain = juce::Image (juce::Image::ARGB, w, h, true);
    drawSnowflakes (pair.plain, plainColour);
    pair.glow = juce::Image (juce::Image::ARGB, w, h, true);
    drawSnowflakes (pair.glow, glowColour);
    stackBlurARGB (pair.glow, glowRadius);
    // Drawn once more over its own blur, which gives a sharp snowflake inside a soft halo.
    drawSnowflakes (pair.glow, glowColour);
}

void TVKVocoderFreezeButton::resized()
{
    TVKButton::resized();
    renderFreezeImages ({ getWidth(), getHeight() }, TVKColours::grey8, TVKColours::violet2, normalImages);
    renderFreezeImages ({ getWidth(), getHeight() }, TVKColours::grey7, TVKColours::violet1, hoveredImages);
}

void TVKVocoderFreezeButton::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    juce::Path outline;
    outline.addRoundedRectangle (1.0f, 1.0f, std::max (0.0f, w - 2.0f), std::max (0.0f, h - 2.0f), 8.0f);
    juce::Graphics::ScopedSaveState saved (g);
    // Clips the images to the rounded corners, as they are rectangular and reach to the edges.
    g.reduceClipRegion (outline);

    const auto hovered = isPointerOver();
    auto& pair = hovered ? hoveredImages : normalImages;
    const juce::Rectangle<float> area { 0.0f, 0.0f, w, h };

    if (pair.plain.isValid())
    {
        // The two opacities add up to 1: a glowAmount of 0.25 draws the plain image at 75 percent
        // and the glow at 25.
        g.setOpacity (1.0f - glowAmount);
        g.drawImage (pair.plain, area);
        g.setOpacity (glowAmount);
        g.drawImage (pair.glow, area);
        g.setOpacity (1.0f);
    }

    // Icon and caption follow the toggle state, while the background follows the modulated value,
    // so under modulation the two can differ.
    const auto on = getToggleState();
    const auto colour =
        on ? (hovered ? TVKColours::violet1 : TVKColours::violet2) : (hovered ? TVKColours::grey4 : TVKColours::grey2);
    auto& icon = getStyle()->icon;
    icon.setColour (colour);
    icon.drawWithin (g, juce::Rectangle<float> (20.0f, 20.0f).withCentre ({ 58.0f, 19.0f }));
    g.setColour (colour);
    g.setFont (TVKFonts::inter12());
    g.drawText ("Freeze", juce::Rectangle<float> (76.0f, 12.0f, 41.0f, 13.0f), juce::Justification::centred, true);
}

//==============================================================================
TVKVocoderFreezeButtonModLines::TVKVocoderFreezeButtonModLines (TVKProcessorInterface* processorToUse)
    : TVKModulationLines (processorToUse, std::monostate {}, barArea, true)
{
}

void TVKVocoderFreezeButtonModLines::resized()
{
    modulationSlider->setBounds (0, 43, defaultSliderSize, defaultSliderSize);
    assignmentDropdown->setBounds (156, 44, defaultSliderSize, defaultSliderSize);
    TVKModulationLines::resized();
}

void TVKVocoderFreezeButtonModLines::drawModulatedValue (juce::Graphics& g, const TVKModulationDisplayState& state)
{
    const auto bar = resolveArea (valueArea);

    // Nothing is shown without a modulator (its colours are transparent then).
    if (! bar.has_value() || state.firstColour.isTransparent())
        return;

    const auto& r = *bar;
    juce::Path pill;
    pill.addRoundedRectangle (r, std::min (r.getWidth(), r.getHeight()) * 0.5f);
    // The accent covers a fixed range from 0.5 to 1, which matches the threshold in animateGlow;
    // only the indicator moves with the value.
    const auto accent = makeModulationBarPath ({ 0.5f, 1.0f }, r);
    // Two pixels as a fraction of the longer side, used on both sides of the value. On a bar 100
    // wide o is 0.02, so a value of 0.5 gives a mark from 48 to 52.
    const auto o = 2.0f / std::max (r.getWidth(), r.getHeight());
    const auto v = state.modulatedValue;
    const auto indicator = juce::Rectangle<float>::leftTopRightBottom (
        r.getX() + (v - o) * r.getWidth(), r.getY(), r.getX() + (v + o) * r.getWidth(), r.getBottom());

    juce::Graphics::ScopedSaveState saved (g);
    // At values of 0 and 1 half of the indicator lies outside the bar, and this clip cuts it off
    // along the rounded ends.
    g.reduceClipRegion (pill);
    g.setColour (TVKColours::grey10);
    g.fillPath (pill);

    if (! accent.isEmpty())
    {
        g.setColour (TVKColours::violet2);
        g.fillPath (accent);
    }

    g.setColour (TVKColours::grey1);
    g.fillRect (indicator);
}
