/*
 * Lays out the three parts of the keyboard panel and runs a short glow along their outlines when
 * the scale lock changes. handleMessage starts the glow from the pointer's position,
 * vBlankCallback asks for a repaint each frame, and paint works out the current look from the
 * elapsed time and ends the run itself. resized() collects the outlines in the panel's
 * coordinates, which the animation layer shares because it fills the panel. Other messages update
 * whether the panel shows at all.
 */
#include "ui/resynthesis/TVKKeyboardPanel.h"

#include <juce_dsp/juce_dsp.h>

#include "constants/TVKMessageNames.h"
#include "constants/TVKNodeNames.h"
#include "graph/interface/TVKGraphFace.h"
#include "graph/modulation/TVKModulationManager.h"
#include "graph/modulation/TVKModulatorQuickViewState.h"
#include "ui/resynthesis/TVKAnimationClock.h"

namespace
{
juce::uint8 alphaOf (float v) noexcept
{
    // Clamps before the conversion, because a value past 255 would wrap in eight bits. For example
    // 0.25 gives 63.75, rounded to 64.
    if (v <= 0.0f)
        return 0;

    if (v >= 1.0f)
        return 255;

    return static_cast<juce::uint8> (juce::roundToInt (255.0f * v));
}

juce::Path outlineOfChild (const juce::Component& child, float corner)
{
    // Child bounds are relative to the parent, so the path comes out in the panel's coordinates
    // and needs no transform.
    const auto bounds = child.getBounds().toFloat();
    juce::Path path;
    path.addRoundedRectangle (bounds.getX() + 0.5f, bounds.getY() + 0.5f, juce::jmax (0.0f, bounds.getWidth() - 1.0f),
                              juce::jmax (0.0f, bounds.getHeight() - 1.0f), corner);
    return path;
}

// A path made of nothing but move and close elements has no line to stroke.
bool hasSegments (const juce::Path& path)
{
    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::lineTo || it.elementType == juce::Path::Iterator::quadraticTo ||
            it.elementType == juce::Path::Iterator::cubicTo)
            return true;

    return false;
}
} // namespace

//==============================================================================
TVKKeyboardPanel::LockAnimation::LockAnimation (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    startTimeMs = TVKAnimationClock::nowMs();
    setInterceptsMouseClicks (false, false);
}

double TVKKeyboardPanel::LockAnimation::getProgress() const
{
    // Progress grows by 2 per second, so 250 ms gives 0.5. The limit also holds it at 0 if the
    // clock steps back behind the start time.
    const auto seconds = static_cast<double> (TVKAnimationClock::nowMs() - startTimeMs) / 1000.0;
    return juce::jlimit (0.0, durationSeconds, seconds) * 2.0;
}

void TVKKeyboardPanel::LockAnimation::stop()
{
    setCallVBlankCallback (false);
    setVisible (false);
    isRunning = false;
}

void TVKKeyboardPanel::LockAnimation::paint (juce::Graphics& g)
{
    if (! isRunning)
        return;

    const auto t = static_cast<float> (getProgress());

    if (t >= 1.0f)
    {
        stop();
        return;
    }

    const auto f = 2.0f * t;
    // Rises from 0 to 1 at half progress and falls back. The sine takes it as radians, so the peak
    // is sin 1, about 0.84, an alpha of 215.
    const auto b = f <= 1.0f ? f : 2.0f - f;
    const auto a = juce::dsp::FastMathApproximations::sin (b);
    const auto edge = purple.withAlpha (alphaOf (a));
    const auto middle = purple.withAlpha (alphaOf (a / 2.0f));
    const auto w = static_cast<float> (getWidth());
    const auto far = centre + juce::Point<float> (w, w);

    // The first point is the centre of a radial gradient, so unlocking spreads from the far point
    // instead of the pointer.
    juce::ColourGradient gradient (edge, isLocking ? centre : far, edge, isLocking ? far : centre, true);
    // The half-strength stop swings with progress: 0.5 at the start, the outer end at t = 0.25,
    // the inner end at 0.75. The limits keep it strictly between the two end colours.
    gradient.addColour (juce::jlimit (0.001, 0.999, 0.5 + 0.5 * std::sin (juce::MathConstants<double>::twoPi * t)),
                        middle);

    // Locking thins the line from 2 px to 0; unlocking thickens it from 0 to 2.
    const juce::PathStrokeType stroke (isLocking ? 2.0f - f : f, juce::PathStrokeType::mitered,
                                       juce::PathStrokeType::butt);

    for (const auto& outline : outlines)
    {
        if (g.getClipBounds().isEmpty() || ! hasSegments (outline.path))
            continue;

        g.setGradientFill (gradient);
        g.strokePath (outline.path, stroke, outline.transform);
    }
}

void TVKKeyboardPanel::LockAnimation::vBlankCallback()
{
    // A hidden component is not painted, so paint() could not end the run. Stopping here resets
    // isRunning, without which handleMessage would ignore each later lock change.
    if (isVisible())
        repaint();
    else
        stop();
}

//==============================================================================
TVKKeyboardPanel::TVKKeyboardPanel (TVKProcessorInterface* processorToUse) : TVKComponent (processorToUse)
{
    if (auto* graph = processorToUse->getGraphFace())
        pitchDetectionNode = graph->getNodeFace (TVKConstants::pitchDetectionNode);

    inputControls = std::make_unique<TVKInputControlsPanel> (processorToUse);
    addAndMakeVisible (*inputControls);
    vocoderKeyboard = std::make_unique<TVKVocoderKeyboard> (processorToUse);
    addAndMakeVisible (*vocoderKeyboard);
    scaleControls = std::make_unique<TVKScaleControlsPanel> (processorToUse);
    addAndMakeVisible (*scaleControls);

    lockAnimation = std::make_unique<LockAnimation> (processorToUse);
    // Added last to lie above the other parts, and left hidden until a lock change.
    addChildComponent (*lockAnimation);

    pointerScreenPosition = [] { return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition(); };

    updateVisibility();

    subscribe (TVKMessageNames::PRESET_LOAD_FINISHED);
    subscribe (TVKMessageNames::CARRIER_MODE_CHANGED);
    subscribe (TVKMessageNames::MODULATOR_POPUP_OPENED);
    subscribe (TVKMessageNames::MODULATOR_POPUP_CLOSED);
    subscribe (TVKMessageNames::SCALE_LOCK_CHANGED);
}

TVKKeyboardPanel::~TVKKeyboardPanel() = default;

void TVKKeyboardPanel::updateVisibility()
{
    auto* modulation = processor->getModulationManager();
    // The panel gives way while the quick view shows a modulator; -1 means none, and a missing
    // manager or state counts as none.
    const auto shown = modulation == nullptr || modulation->quickViewState == nullptr ||
                       modulation->quickViewState->shownModulator == -1;
    setVisible (shown);
}

void TVKKeyboardPanel::handleMessage (const TVKMessage* message)
{
    if (message->name != TVKMessageNames::SCALE_LOCK_CHANGED)
    {
        updateVisibility();
        return;
    }

    auto& ripple = *lockAnimation;

    // A lock change during a run is dropped, so the running glow keeps its direction and start
    // time.
    if (ripple.isRunning)
        return;

    ripple.isLocking = static_cast<bool> (message->arg1);
    ripple.startTimeMs = TVKAnimationClock::nowMs();
    // A null source component means screen coordinates, converted here to the animation layer's
    // own.
    ripple.centre = ripple.getLocalPoint (nullptr, pointerScreenPosition()).roundToInt().toFloat();
    ripple.setCallVBlankCallback (true);
    ripple.setVisible (true);
    ripple.isRunning = true;
}

void TVKKeyboardPanel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    inputControls->setBounds (0, 0, sidePanelWidth, h);
    scaleControls->setBounds (w - sidePanelWidth, 0, sidePanelWidth, h);
    vocoderKeyboard->setBounds (inputControls->getRight() + gap, 0, w - 2 * sidePanelWidth - 2 * gap, h);
    lockAnimation->setBounds (getLocalBounds());

    auto& outlines = lockAnimation->outlines;
    // Collected after the children have their bounds, since the outlines depend on them.
    outlines.clearQuick();
    outlines.add ({ outlineOfChild (*inputControls, outlineCorner), {} });

    // A key's outline is in the key's own coordinates; adding its place in the keyboard and the
    // keyboard's place in the panel moves it to where it is seen.
    for (const auto& key : vocoderKeyboard->keys)
        outlines.add ({ key->outline, juce::AffineTransform::translation (
                                          static_cast<float> (key->getX() + vocoderKeyboard->getX()),
                                          static_cast<float> (key->getY() + vocoderKeyboard->getY())) });

    outlines.add ({ outlineOfChild (*scaleControls, outlineCorner), {} });
}
