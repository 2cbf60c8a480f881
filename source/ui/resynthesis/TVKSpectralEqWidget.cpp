/*
 * Draws the response curve of a set of spectrum bands and lets a small control bar rewrite those
 * bands. A band change merely sets a flag; once per display refresh, vBlankCallback() compares the
 * flag, the animation and the parameters with what was last painted and asks for a repaint if
 * needed. paint() then advances the fades and rebuilds the curve from the band values. The bar
 * holds a reference to its widget and works on the widget's bands directly, so its edits take the
 * same route to the screen.
 */
#include "ui/resynthesis/TVKSpectralEqWidget.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "constants/TVKMessageNames.h"
#include "parameters/TVKParameterManager.h"
#include "ui/kit/TVKCachedComponentImage.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKHelpText.h"
#include "ui/resynthesis/TVKResynthesisIcons.h"
#include "ui/resynthesis/TVKSpectrumAxis.h"

namespace
{
constexpr int barWidth = 109;
constexpr int barHeight = 28;
constexpr int barInset = 8;
constexpr float cornerSize = 8.0f;
constexpr float edgeInset = 1.5f;
const juce::Colour curveColour { TVKColours::grey4 };

// Converts an opacity to a byte, so 0.25 becomes 64. Limiting comes first because a value outside
// 0 to 1 would wrap in the narrowing cast.
juce::uint8 alphaByte (float v)
{
    if (v <= 0.0f)
        return 0;
    if (v >= 1.0f)
        return 255;
    return (juce::uint8) juce::roundToInt (v * 255.0f);
}

juce::PathStrokeType curveStroke()
{
    return { 1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt };
}

void styleButton (TVKButton& button, const char* svg, size_t size)
{
    button.setStyle (TVKButtonStyles::flatSvg);
    auto* style = button.getStyle();
    style->icon = TVKSVGIcon (svg, size);
    // The icons are outlines with no fill, so the state colours have to go to the strokes.
    style->icon.recolourMode = TVKSVGIcon::strokeOnly;
    style->colourOff = TVKColours::grey3;
    style->colourOffHover = TVKColours::grey4;
    style->colourOn = TVKColours::violet2;
    style->colourOnHover = TVKColours::violet1;
}
} // namespace

//==============================================================================
TVKSpectralEqControlBar::TVKSpectralEqControlBar (TVKProcessorInterface* processorToUse, TVKSpectralEqWidget& owner)
    : TVKComponent (processorToUse), widget (owner)
{
    setInterceptsMouseClicks (true, true);

    toggleButton = std::make_unique<TVKButton> (processorToUse);
    styleButton (*toggleButton, TVKResynthesisIcons::spectrumWave,
                 TVKResynthesisIcons::sizeOf (TVKResynthesisIcons::spectrumWave));
    // Bound to the same property that isEqActive() reads, so a click reaches the curve through the
    // node's state and needs no onClick.
    toggleButton->attachToValueTree (TVKSpectralEqWidget::eqNode, TVKSpectralEqWidget::activeProperty);
    toggleButton->setTooltip (TVKHelpText::spectrumBypass);
    addAndMakeVisible (*toggleButton);

    randomizeButton = std::make_unique<TVKButton> (processorToUse);
    styleButton (*randomizeButton, TVKResynthesisIcons::spectrumRandomize,
                 TVKResynthesisIcons::sizeOf (TVKResynthesisIcons::spectrumRandomize));
    // Randomize is a one-shot action; it must not stay lit after a click.
    randomizeButton->setClickingTogglesState (false);
    randomizeButton->onClick = [this] { _randomizeEq(); };
    randomizeButton->setTooltip (TVKHelpText::spectrumRandomize);
    addAndMakeVisible (*randomizeButton);

    settingsButton = std::make_unique<TVKButton> (processorToUse);
    styleButton (*settingsButton, TVKResynthesisIcons::spectrumSettings,
                 TVKResynthesisIcons::sizeOf (TVKResynthesisIcons::spectrumSettings));
    settingsButton->setClickingTogglesState (false);
    settingsButton->onClick = [this] { showSettingsMenu(); };
    settingsButton->setTooltip (TVKHelpText::spectrumSettings);
    addAndMakeVisible (*settingsButton);
}

TVKSpectralEqControlBar::~TVKSpectralEqControlBar() = default;

void TVKSpectralEqControlBar::paint (juce::Graphics& g)
{
    // One pixel less than the component, placed at 0.5, keeps the outline on pixel centres: a
    // width of 109 spans 0.5 to 108.5. The lower limit of 0 covers a bar that has no size yet.
    const auto w = (float) std::max (0, getWidth() - 1);
    const auto h = (float) std::max (0, getHeight() - 1);
    const juce::Rectangle<float> area { 0.5f, 0.5f, w, h };
    g.setGradientFill (juce::ColourGradient::vertical (TVKColours::grey9, 0.5f, TVKColours::grey10, 0.5f + h));
    g.fillRoundedRectangle (area, cornerSize);
    g.setColour (TVKColours::grey6);
    g.drawRoundedRectangle (area, cornerSize, 1.0f);
    // The divider falls between the toggle, which ends at 39, and the randomize button, which
    // starts at 52.
    g.fillRoundedRectangle (45.0f, 5.0f, 1.0f, (float) getHeight() - 10.0f, 0.5f);
}

void TVKSpectralEqControlBar::resized()
{
    const auto h = getHeight() - 2;
    toggleButton->setBounds (9, 1, 30, h);
    randomizeButton->setBounds (52, 1, 20, h);
    settingsButton->setBounds (79, 1, 20, h);
}

// Seeds a new generator for each click. The work is done by the overload that takes the generator,
// so a fixed seed there gives a repeatable result.
void TVKSpectralEqControlBar::_randomizeEq()
{
    juce::Random random;
    random.setSeedRandomly();
    randomizeEq (random);
}

// Returns one level in dB per band for the numbered shape, from start (the floor) to at most end
// or a limit of the shape's own. An unknown shape gives all zeros and a count of 0 or less an
// empty list. The result for a seed depends on the order and number of draws, so moving a u() call
// changes every value drawn after it.
std::vector<float> TVKSpectralEqControlBar::makeRandomShape (int shape, juce::Random& random, int numBands, float start,
                                                             float end)
{
    const auto n = std::max (0, numBands);
    std::vector<float> values ((size_t) n, 0.0f);
    const auto u = [&random] { return random.nextFloat(); };
    // Spreads the bands over 0 to 1 with both ends included; a single band gets 0, which avoids a
    // division by zero.
    const auto xOf = [n] (int i) { return n > 1 ? (float) i / (float) (n - 1) : 0.0f; };
    const auto twoPi = juce::MathConstants<float>::twoPi;
    auto removeMean = false;

    // The peak, clamp top and centre shared by the two pass shapes.
    struct Pass
    {
        float o, w, g, m;
    };
    // Draws the cutoff o from 0.2 to 0.8 and the slope width w from 0.05 to 0.2. In about 60% of
    // cases g is a resonance of 2 to 18 dB, otherwise 0, which also tells the callers to skip the
    // bump. A larger m makes that bump narrower.
    const auto drawPass = [&u]
    {
        Pass p {};
        p.o = 0.2f + 0.6f * u();
        p.w = 0.05f + 0.15f * u();
        p.g = u() < 0.6f ? 2.0f + 16.0f * u() : 0.0f;
        p.m = 60.0f + 80.0f * u();
        return p;
    };

    switch (shape)
    {
        case 0:
        {
            for (auto& v : values)
                v = start + u() * (end - start);

            // Half of the time the noise is smoothed in place with weights 1, 2, 1, so 0, 4, 0
            // gets 2 in the middle. The left neighbour has already been smoothed when it is read,
            // and the two end bands keep their values.
            if (random.nextBool())
                for (int i = 1; i < n - 1; ++i)
                    values[(size_t) i] =
                        (values[(size_t) i - 1] + 2.0f * values[(size_t) i] + values[(size_t) i + 1]) / 4.0f;

            removeMean = true;
            break;
        }
        // Low pass: 0 dB below the cutoff, then a curved fall to the floor over the width w. With
        // start -24, o 0.5 and w 0.1, x = 0.55 gives f = 0.5 and a level of -24 * 0.75 = -18.
        case 1:
        {
            const auto p = drawPass();
            const auto q = 1.0f + 2.0f * u();
            const auto a = 3.0f * u();
            // Leaves 2 dB of room above the resonance but never goes past 20: a bump of 10 dB gets
            // 12. Without a bump, 6 leaves room for the ripple of up to 3 dB.
            const auto top = p.g > 0.0f ? std::min (20.0f, p.g + 2.0f) : 6.0f;

            for (int i = 0; i < n; ++i)
            {
                const auto x = xOf (i);
                const auto t = (x - p.o) / p.w;
                const auto f = t < 0.0f ? 1.0f : 1.0f - std::min (1.0f, t);
                auto v = start * (1.0f - f * f);
                if (p.g > 0.0f)
                    v += p.g * std::exp (-(x - p.o) * (x - p.o) * p.m);
                // The ripple is confined to the pass side, so the slope and the floor stay smooth.
                if (x < p.o)
                    v += a * std::sin (twoPi * q * x);
                values[(size_t) i] = juce::jlimit (start, top, v);
            }
            break;
        }
        // High pass, the mirror of the low pass: the floor up to o - w, then a rise to 0 dB at o.
        // In about 30% of cases a further lift starts at o + w and reaches 1 to 5 dB at the right
        // end.
        case 2:
        {
            const auto p = drawPass();
            const auto b = u() < 0.3f ? 1.0f + 4.0f * u() : 0.0f;
            const auto top = p.g > 0.0f ? std::min (20.0f, p.g + 2.0f) : 6.0f;
            const auto edge = p.o + p.w;

            for (int i = 0; i < n; ++i)
            {
                const auto x = xOf (i);
                const auto f = juce::jlimit (0.0f, 1.0f, (x - p.o) / p.w + 1.0f);
                auto v = start * (1.0f - f * f);
                if (p.g > 0.0f)
                    v += p.g * std::exp (-(x - p.o) * (x - p.o) * p.m);
                // The edge can come out at 1 (0.8 + 0.2). Testing it first keeps the divisor above
                // zero.
                if (b > 0.0f && edge < 1.0f && x > edge)
                    v += juce::jlimit (0.0f, 1.0f, (x - edge) / (1.0f - edge)) * b;
                values[(size_t) i] = juce::jlimit (start, top, v);
            }
            break;
        }
        // One to five formants, each an open window at 0 dB with its own slope on either side, and
        // the floor between them.
        case 3:
        {
            struct Formant
            {
                float position, width, left, right, resonance;
            };
            const auto k = random.nextInt (5) + 1;
            // More formants get less variation in width, so they don't merge into one wide window:
            // the spread is 0.35 for one, 0.1 for two and 0.01 for five.
            const auto widthSpread = k == 1 ? 0.35f : 0.3f / (float) k - 0.05f;
            const auto chance = k <= 2 ? 0.35f : 0.15f;
            std::vector<Formant> formants;

            for (int j = 0; j < k; ++j)
            {
                Formant f {};
                f.position = 0.1f + 0.8f * u();
                f.width = 0.05f + widthSpread * u();
                f.left = 0.04f + 0.1f * u();
                f.right = 0.04f + 0.1f * u();
                f.resonance = u() < chance ? 2.0f + 4.0f * u() : 0.0f;
                formants.push_back (f);
            }

            for (int i = 0; i < n; ++i)
            {
                const auto x = xOf (i);
                auto pass = 0.0f;
                auto ring = 0.0f;

                for (const auto& f : formants)
                {
                    const auto d = x - f.position;
                    // Measures how far x lies outside the flat part, in units of the slope on that
                    // side. With position 0.5, width 0.1 and right slope 0.1, x = 0.6 gives 0.5,
                    // so the window is a quarter open. Inside the flat part the result is negative
                    // and counts as fully open.
                    const auto e = (std::abs (d) - f.width / 2.0f) / (d < 0.0f ? f.left : f.right);
                    const auto open = e < 0.0f ? 1.0f : 1.0f - std::min (1.0f, e);
                    // The strongest formant wins at each point. Adding them would push overlapping
                    // windows above 0 dB.
                    pass = std::max (pass, open * open);
                    ring = std::max (ring, f.resonance * std::exp (-50.0f * d * d));
                }

                values[(size_t) i] = juce::jlimit (start, 6.0f, start * (1.0f - pass) + ring);
            }
            break;
        }
        // One to four notches on a slightly tilted line; the tilt adds at most 1 dB at either end.
        case 4:
        {
            const auto k = random.nextInt (4) + 1;
            std::vector<std::pair<float, float>> notches;

            for (int j = 0; j < k; ++j)
            {
                const auto position = 0.1f + 0.8f * u();
                const auto width = 0.02f + 0.06f * u();
                notches.emplace_back (position, width);
            }

            const auto tilt = 4.0f * u() - 2.0f;

            for (int i = 0; i < n; ++i)
            {
                const auto x = xOf (i);
                auto depth = 1.0f;

                for (const auto& [position, width] : notches)
                {
                    // Reaches 0 at the notch centre and 1 a full width away. At half the width,
                    // depth is 0.25 and the band gets three quarters of the floor. Where notches
                    // overlap, the deeper one counts.
                    const auto e = juce::jlimit (0.0f, 1.0f, std::abs (x - position) / width);
                    depth = std::min (depth, e * e);
                }

                values[(size_t) i] = juce::jlimit (start, 3.0f, (x - 0.5f) * tilt + start * (1.0f - depth));
            }
            break;
        }
        // A comb of two to seven full sine cycles. The amplitude factor is at most 1, so the wave
        // stays between start and end without clamping.
        case 5:
        {
            const auto k = random.nextInt (6) + 2;
            const auto a = 0.2f + 0.8f * u();
            const auto phase = twoPi * u();

            for (int i = 0; i < n; ++i)
                values[(size_t) i] =
                    start + (end - start) * (0.5f + 0.5f * a * std::sin (twoPi * (float) k * xOf (i) + phase));

            removeMean = true;
            break;
        }
        // Adds one to three slow sines around the middle of the range. Their sum can leave 0 to 1,
        // so it is limited before it is scaled to dB.
        case 6:
        {
            const auto k = random.nextInt (3) + 1;
            std::vector<std::array<float, 3>> parts;

            for (int j = 0; j < k; ++j)
            {
                const auto frequency = 0.5f + 3.0f * u();
                const auto amplitude = 0.15f + 0.4f * u();
                const auto phase = twoPi * u();
                parts.push_back ({ frequency, amplitude, phase });
            }

            for (int i = 0; i < n; ++i)
            {
                auto s = 0.5f;

                for (const auto& [frequency, amplitude, phase] : parts)
                    s += amplitude * std::sin (twoPi * frequency * xOf (i) + phase);

                values[(size_t) i] = start + (end - start) * juce::jlimit (0.0f, 1.0f, s);
            }

            removeMean = true;
            break;
        }
        default:
            break;
    }

    // Moves the noise, comb and wave shapes towards an average of 0 dB, so that a new shape
    // changes the overall level less. The shift is limited to between -24 and 6: an average of -9
    // is raised by 6, not 9. The pass, formant and notch shapes skip this, because it would move
    // their 0 dB level.
    if (removeMean && n > 0)
    {
        auto sum = 0.0f;
        for (auto v : values)
            sum += v;
        const auto shift = juce::jlimit (-24.0f, 6.0f, -(sum / (float) n));
        for (auto& v : values)
            v = juce::jlimit (start, end, v + shift);
    }

    return values;
}

// A negative shape means a random one. The first band's range serves for the whole shape, as the
// widget gives all bands the same range.
void TVKSpectralEqControlBar::randomizeEq (juce::Random& random, int shape)
{
    auto& bands = widget.bands;

    if (bands.empty())
        return;

    // Drawn even when the caller names a shape, so the draws that follow are the same for a given
    // seed either way.
    const auto chosen = random.nextInt (randomShapes);
    const auto start = bands.front()->range.start;
    const auto end = bands.front()->range.end;
    const auto values = makeRandomShape (shape >= 0 ? shape : chosen, random, (int) bands.size(), start, end);

    for (size_t i = 0; i < bands.size(); ++i)
    {
        auto& band = *bands[i];
        auto v = juce::jlimit (band.range.start, band.range.end, values[i]);
        // Rounds to the nearest grid step counted from the bottom of the range. With a step of 0.5
        // and a start of -24, for example, -17.8 lands on -18. Rounding up may overshoot the top
        // when the range is not a whole number of steps, hence the second limit.
        v = band.range.start + randomGridDb * std::floor ((v - band.range.start) / randomGridDb + 0.5f);
        band.setValue (juce::jlimit (band.range.start, band.range.end, v));
    }
}

juce::PopupMenu TVKSpectralEqControlBar::createSettingsMenu()
{
    juce::PopupMenu menu;
    menu.addItem (resetItem, "Reset");
    menu.addSeparator();
    menu.addItem (lowPassItem, "Low Pass");
    menu.addItem (highPassItem, "High Pass");
    menu.addItem (bandPassItem, "Band Pass");
    menu.addItem (notchItem, "Notch");
    menu.addItem (combItem, "Comb");
    menu.addSeparator();
    // juce::String expects plain ASCII from a char pointer, so the arrow has to be passed
    // explicitly as UTF-8.
    menu.addItem (invertItem, juce::String ("Invert ") + juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x95")));
    menu.addItem (reverseItem, juce::String ("Reverse ") + juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x94")));
    return menu;
}

void TVKSpectralEqControlBar::showSettingsMenu()
{
    // With the frame callback paused, the pointer's move into the menu is not taken as leaving the
    // widget, and the bar doesn't fade out under its own menu. The menu callback resumes it after
    // a dismissal too. Band changes made by the choice are picked up on the next frame.
    widget.setCallVBlankCallback (false);
    juce::Component::SafePointer<TVKSpectralEqControlBar> safeThis (this);
    createSettingsMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (settingsButton.get()),
                                        [safeThis] (int result)
                                        {
                                            if (safeThis == nullptr)
                                                return;
                                            safeThis->applySettingsChoice (result);
                                            safeThis->widget.setCallVBlankCallback (true);
                                        });
}

// Ignores a dismissed menu (0) and unknown ids. Band values are set one by one, and each reaches
// the display through the band's onChange.
void TVKSpectralEqControlBar::applySettingsChoice (int itemId)
{
    auto& bands = widget.bands;
    const auto n = (int) bands.size();

    if (itemId <= 0 || n == 0)
        return;

    const auto floor = bands.front()->range.start;
    const auto h = n / 2;

    if (itemId == reverseItem)
    {
        // Works from a copy, since swapping ends in place would read bands that were already
        // overwritten in the second half.
        std::vector<float> copy;
        for (auto& band : bands)
            copy.push_back (band->getNormalisedValue());
        for (int i = 0; i < n; ++i)
            bands[(size_t) i]->setNormalisedValue (copy[(size_t) (n - 1 - i)]);
        return;
    }

    for (int i = 0; i < n; ++i)
    {
        auto& band = *bands[(size_t) i];

        switch (itemId)
        {
            case resetItem:
                band.resetToDefault();
                break;
            case lowPassItem:
                // With 16 bands h is 8: low pass keeps bands 0 to 7 at 0 dB, and high pass keeps 8
                // to 15.
                band.setValue (i < h ? 0.0f : floor);
                break;
            case highPassItem:
                band.setValue (i < h ? floor : 0.0f);
                break;
            case bandPassItem:
                // Four bands around the middle stay open, 6 to 9 of 16.
                band.setValue (i >= h - 2 && i <= h + 1 ? 0.0f : floor);
                break;
            case notchItem:
                // Eight bands around the middle are cut, 4 to 11 of 16.
                band.setValue (i >= h - 4 && i <= h + 3 ? floor : 0.0f);
                break;
            case combItem:
                band.setValue (i % 2 == 1 ? floor : 0.0f);
                break;
            case invertItem:
                // Mirrors the value within the band's range, so 0.25 becomes 0.75. A band at 0 dB
                // stays there only if 0 dB is the middle of the range.
                band.setNormalisedValue (juce::jlimit (0.0f, 1.0f, 1.0f - band.getNormalisedValue()));
                break;
            default:
                return;
        }
    }
}

//==============================================================================
TVKSpectralEqWidget::TVKSpectralEqWidget (TVKProcessorInterface* processorToUse)
    : TVKSpectrumWidgetBase (processorToUse), TVKValueTreeControlBase (processorToUse)
{
    setTooltip (TVKHelpText::resynthResponse);
    setCallVBlankCallback (true);

    controlBar = std::make_unique<TVKSpectralEqControlBar> (processorToUse, *this);
    addAndMakeVisible (*controlBar);

    hoverState = idle;
    animationStart = clock();
    // Starts from the idle look: bar and hover parts at 0 and the curve at its resting opacity.
    restartAnimation (0.0f, restingCurve, 0.0f);

    subscribe (TVKMessageNames::SPECTRAL_EQ_CONTROL_ENTERED);
    subscribe (TVKMessageNames::SPECTRAL_EQ_CONTROL_EXITED);

    for (int i = 0; i < numBands; ++i)
    {
        auto band = std::make_unique<TVKSpectrumWidgetBand> (processorToUse);
        // Takes the middle of each of numBands equal slots; with four bands these would be 0.125,
        // 0.375, 0.625 and 0.875. Going through the frequency places the band where the shared
        // axis shows that frequency.
        const auto t = ((float) i + 0.5f) / (float) numBands;
        band->position = TVKSpectrumAxis::positionOf (TVKSpectrumAxis::frequencyAt (t));
        band->range = juce::NormalisableRange<float> (minDb, maxDb, 0.0f, 1.0f, false);
        band->defaultValue = 0.0f;
        band->attachToValueTree (eqNode, bandProperty (i));
        // Only sets a flag, so a change to all bands at once costs one repaint on the next frame.
        band->onChange = [this] { bandsChanged = true; };
        bands.push_back (std::move (band));
    }

    // A size set earlier was handled without any bands, so the layout is repeated now that they
    // exist.
    if (getWidth() > 0 && getHeight() > 0)
        resized();

    attachToValueTree (eqNode, activeProperty);
    // The widget is drawn from a kept image, so paint() runs only after a repaint request.
    // Anything new that paint() reads must therefore be added to Look or ask for a repaint itself.
    TVKCachedComponentImage::setBuffered (*this, true);
}

TVKSpectralEqWidget::~TVKSpectralEqWidget() = default;

bool TVKSpectralEqWidget::isEqActive()
{
    return (bool) getPropertyValue();
}

// Returns one bit per band under the pointer, taken from the first source that is over the widget
// itself; over the control bar the result is 0. A touch counts only while it drags, as a lifted
// finger leaves its last position behind.
juce::uint32 TVKSpectralEqWidget::highlightedBands()
{
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
    {
        if (source.getComponentUnderMouse() != this || (source.isTouch() && ! source.isDragging()))
            continue;

        const auto position = getLocalPoint (nullptr, source.getScreenPosition());
        juce::uint32 held = 0;

        for (size_t i = 0; i < bands.size() && i < (size_t) numBands; ++i)
        {
            const auto& area = bands[i]->bounds;

            // While lastBand is set, the band's column alone decides, so a pointer above or below
            // the band's area still highlights it.
            if (area.contains (position) ||
                (lastBand >= 0 && position.x >= area.getX() && position.x < area.getRight()))
                held |= 1u << i;
        }

        return held;
    }

    return 0;
}

bool TVKSpectralEqWidget::Look::operator== (const Look& other) const noexcept
{
    return modulation == other.modulation && highlighted == other.highlighted;
}

// Collects the inputs of paint() that change without notice: four modulated parameters and the
// highlighted bands. Band values are left out because bandsChanged covers them.
TVKSpectralEqWidget::Look TVKSpectralEqWidget::currentLook()
{
    Look look;
    auto* parameters = TVKComponent::processor->getParameterManager();
    auto next = look.modulation.begin();

    for (const auto parameter : { resolutionParameter, tiltParameter, offsetParameter, scaleParameter })
        *next++ = parameters->getModulatedValue (parameter);

    look.highlighted = highlightedBands();
    return look;
}

// Each fade starts from its present value, so a reversal halfway doesn't jump: a bar at 0.4 on its
// way to 1 goes back from 0.4.
void TVKSpectralEqWidget::restartAnimation (float hoverTarget, float curveTarget, float barTarget)
{
    for (auto* channel : { &hover, &curve, &bar })
        channel->start = channel->value;

    hover.target = hoverTarget;
    curve.target = curveTarget;
    bar.target = barTarget;
    animationStart = clock();
    animating = true;
}

// Progress comes from elapsed time and not from the number of frames, so a slow display skips
// steps but finishes on time. It runs inside paint(), so vBlankCallback() has to keep repainting
// while animating is set; the paint that reaches the end clears it.
void TVKSpectralEqWidget::updateAnimation()
{
    if (! animating)
        return;

    const auto p = juce::jlimit (0.0f, 1.0f, (float) (clock() - animationStart) * 0.001f * transitionsPerSecond);

    for (auto* channel : { &hover, &curve, &bar })
        channel->value = channel->start + (channel->target - channel->start) * p;

    if (p >= 1.0f)
        animating = false;
}

// Over the widget, the bar and the hover details appear. With the controls entered, the curve
// alone goes to full strength. Otherwise everything returns to the resting look.
void TVKSpectralEqWidget::applyHover (int newState)
{
    hoverState = newState;

    if (newState == pointerOver)
        restartAnimation (1.0f, restingCurve, 1.0f);
    else if (newState == controlsEntered)
        restartAnimation (0.0f, 1.0f, 0.0f);
    else
        restartAnimation (0.0f, restingCurve, 0.0f);
}

void TVKSpectralEqWidget::vBlankCallback()
{
    if (! isVisible())
    {
        // A hidden widget goes back to idle once, so it doesn't reappear with its bar still shown.
        if (hoverState != idle)
            applyHover (idle);
        return;
    }

    const auto over = isPointerOver();

    // The pointer moves the state only between idle and pointerOver. The controlsEntered state is
    // left through the exit message or by hiding the widget.
    if (hoverState == idle && over)
        applyHover (pointerOver);
    else if (hoverState == pointerOver && ! over)
        applyHover (idle);

    // The picture is kept, so the display beneath no longer repaints the
    // widget: it repaints itself, whole, when what it reads has changed (a
    // part repainted in between may have read the new state already).
    const auto look = currentLook();

    if (animating || bandsChanged || look != painted)
    {
        // The new look is stored before the repaint request, so the next frame compares with it
        // and doesn't ask again for the same change.
        painted = look;
        bandsChanged = false;
        repaint();
    }
}

// The state checks keep a repeated message from restarting a fade that is already under way. After
// the exit message the next frame returns to pointerOver if the pointer is still there.
void TVKSpectralEqWidget::handleMessage (const TVKMessage* message)
{
    if (message == nullptr)
        return;

    if (message->name == TVKMessageNames::SPECTRAL_EQ_CONTROL_ENTERED)
    {
        if (hoverState != controlsEntered)
            applyHover (controlsEntered);
    }
    else if (message->name == TVKMessageNames::SPECTRAL_EQ_CONTROL_EXITED)
    {
        if (hoverState != idle)
            applyHover (idle);
    }
}

void TVKSpectralEqWidget::propertyChangedOnMessageThread (const juce::Identifier& property)
{
    // The on/off state is not part of Look, so its change has to ask for the repaint here.
    if (property == activeProperty)
        repaint();
}

// Gives one point per band in pixels. With shaping it applies scale, limit, offset and tilt in
// that order and then smooths the heights; without it, the points show the stored band values.
std::vector<juce::Point<float>> TVKSpectralEqWidget::computeCurvePoints (bool withShaping)
{
    auto* parameters = TVKComponent::processor->getParameterManager();
    const auto r = parameters->getModulatedValue (resolutionParameter);
    const auto tilt = parameters->getModulatedPlainValue (tiltParameter);
    const auto offset = 0.5f * parameters->getModulatedPlainValue (offsetParameter);
    const auto scale = parameters->getModulatedPlainValue (scaleParameter);
    // Bends the resolution so that low settings act faster: 0.5 gives 0.75, while 0 and 1 stay
    // put.
    const auto c = 1.0f - (1.0f - r) * (1.0f - r);
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto n = bands.size();
    std::vector<juce::Point<float>> result;
    result.reserve (n);

    for (auto& band : bands)
    {
        auto x = band->position;
        auto v = (float) (double) band->getPropertyValue();

        if (withShaping)
        {
            // Zero stays zero, having no side to move to. Below 1 the scale shrinks the value;
            // above 1 it moves it towards the limit on its own side, halfway at 1.5 and all the
            // way at 2.
            if (std::abs (v) <= std::numeric_limits<float>::min())
                v = 0.0f;
            else if (scale < 0.999f)
                v *= scale;
            else if (scale > 1.001f)
                v += ((v > 0.0f ? maxDb : minDb) - v) * (scale - 1.0f);

            v = juce::jlimit (band->range.start, band->range.end, v);
            x += offset;
            // The tilt turns around the middle of the display, so a tilt of 6 adds 3 dB at the
            // right edge. It comes after the limit and can push the curve beyond the range; the
            // clip in paint() cuts what leaves the frame.
            v += tilt * (x - 0.5f);
        }

        // maxDb lands 1.5 pixels below the top edge and minDb 1.5 above the bottom, since y grows
        // downwards.
        const auto y = (h - edgeInset) + (edgeInset - (h - edgeInset)) * (v - minDb) / (maxDb - minDb);
        result.emplace_back (w * x, y);
    }

    if (withShaping && n > 0)
    {
        // The smoothing width in bands: with 32 bands it is 4 at the lowest resolution and 0.16 at
        // the highest, where neighbours hardly count. The tiny minimum keeps the division below
        // valid.
        const auto s = std::max ((float) n * 0.5f * (0.25f - 0.24f * c), 0.000001f);
        std::vector<float> smoothed (n);

        for (size_t j = 0; j < n; ++j)
        {
            auto sum = 0.0f;
            auto weights = 0.0f;

            for (size_t k = 0; k < n; ++k)
            {
                const auto d = (float) k - (float) j;
                const auto a = d * d / (2.0f * s * s);
                const auto weight = 1.0f / (1.0f + a + 0.48f * a * a + 0.235f * a * a * a);
                sum += weight * result[k].y;
                weights += weight;
            }

            smoothed[j] = sum / weights;
        }

        // Copied back only after the loop, so that each average is taken from unsmoothed heights.
        for (size_t j = 0; j < n; ++j)
            result[j].y = smoothed[j];
    }

    return result;
}

// Extends the first and last heights flat to the two edges and rounds the corners by three
// quarters of a band's width. It also replaces the points member, which during hover ends up
// holding the unshaped curve, as paint() builds that one last.
juce::Path TVKSpectralEqWidget::updateCurvePath (bool withShaping)
{
    ++curveBuilds;
    points = computeCurvePoints (withShaping);
    juce::Path path;

    if (points.empty())
        return path;

    path.startNewSubPath (0.0f, points.front().y);

    for (const auto& point : points)
        path.lineTo (point);

    path.lineTo ((float) getWidth(), points.back().y);
    return path.createPathWithRoundedCorners (0.75f * bands.front()->bounds.getWidth());
}

void TVKSpectralEqWidget::paint (juce::Graphics& g)
{
    // Has to come first, as the opacities below read the values it updates.
    updateAnimation();
    // Set before the early return, so the bar still fades in when the filter is off and its switch
    // can be reached.
    controlBar->setAlpha (juce::jlimit (0.0f, 1.0f, bar.value));

    if (! isEqActive())
        return;

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (clipPath);

    g.setColour (lineColour.withAlpha (alphaByte (hover.value * 0.25f)));
    g.drawLine (0.0f, zeroLineY, (float) getWidth(), zeroLineY);

    curvePath = updateCurvePath (true);
    g.setColour (curveColour.withAlpha (alphaByte (curve.value)));
    g.strokePath (curvePath, curveStroke());

    // The unshaped curve is a second full build, so it is skipped while its opacity is 0.
    if (hover.value > 0.0f)
    {
        outlinePath = updateCurvePath (false);
        g.setColour (curveColour.withAlpha (alphaByte (hover.value)));
        g.strokePath (outlinePath, curveStroke());
    }

    const auto highlighted = highlightedBands();

    for (size_t i = 0; i < bands.size() && i < (size_t) numBands; ++i)
    {
        if ((highlighted & (1u << i)) == 0)
            continue;

        const auto& area = bands[i]->bounds;
        // The glow reaches 2 pixels past the band on both sides and fades to nothing there, with
        // its peak of 0.2 in the middle, so neighbouring highlights blend without a hard edge.
        juce::ColourGradient gradient (lineColour.withAlpha ((juce::uint8) 0), area.getX() - 2.0f, 0.0f,
                                       lineColour.withAlpha ((juce::uint8) 0), area.getRight() + 2.0f, 0.0f, false);
        gradient.addColour (0.333, lineColour.withAlpha (alphaByte (hover.value * 0.15f)));
        gradient.addColour (0.5, lineColour.withAlpha (alphaByte (hover.value * 0.2f)));
        gradient.addColour (0.667, lineColour.withAlpha (alphaByte (hover.value * 0.15f)));
        g.setGradientFill (gradient);
        g.fillRect (area.getX() - 2.0f, area.getY(), area.getWidth() + 4.0f, area.getHeight());
    }
}

void TVKSpectralEqWidget::resized()
{
    TVKSpectrumWidgetBase::resized();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    zeroLineY = h * 12.0f / 36.0f;
    points.clear();

    // A flat line at the zero level stands in for the points until the next curve is built.
    for (auto& band : bands)
        points.emplace_back (w * band->position, zeroLineY);

    // Anchored to the top right corner: in a widget 400 wide the bar starts at 400 - 109 - 8 =
    // 283.
    controlBar->setBounds (getWidth() - barWidth - barInset, barInset, barWidth, barHeight);
    clipPath.clear();
    // The clip lies one pixel inside the widget, and the lower limit of 0 keeps its size from
    // going negative in a very small one.
    clipPath.addRoundedRectangle (1.0f, 1.0f, std::max (0.0f, w - 2.0f), std::max (0.0f, h - 2.0f), cornerSize);
}
