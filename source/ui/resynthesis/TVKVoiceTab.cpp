/*
 * Shows one voice as a tab with a power button and a short label for its pitch setting. The label
 * is a note name under fixed tuning, otherwise a scale degree when a scale type is chosen,
 * otherwise a signed semitone count. Its inputs are two parameters and cached values from two
 * watched node trees; a relevant property change refreshes the cached value first and then
 * rebuilds the label. A click stores the voice in the session tree and calls onSelect, while the
 * selected look changes only through setSelected.
 */
#include "ui/resynthesis/TVKVoiceTab.h"

#include <algorithm>
#include <cmath>

#include "base/TVKServiceKeys.h"
#include "constants/TVKNodePropertyKeys.h"
#include "graph/interface/TVKGraphFace.h"
#include "graph/interface/TVKNodeFace.h"
#include "nodes/readouts/TVKVoiceChainReadout.h"
#include "nodes/readouts/TVKVoiceChainSettings.h"
#include "parameters/TVKParameterManager.h"
#include "parameters/TVKScaleDegreeNames.h"
#include "services/TVKSessionInfo.h"
#include "ui/kit/TVKColours.h"
#include "ui/kit/TVKFonts.h"
#include "ui/resynthesis/TVKResynthesisIcons.h"

namespace
{
constexpr int flatSvgStyle = 5;
constexpr double degreeRangeStart = -70.0;

// The remainder of a negative number is negative in C++, hence the second step: -1 gives -1, then
// 11, while 14 gives 2, then 14, then 2.
int wrapRoot (int root) noexcept
{
    return ((root % 12) + 12) % 12;
}
} // namespace

TVKVoiceTab::TVKVoiceTab (TVKProcessorInterface* processorToUse, int voiceIndex)
    : TVKComponent (processorToUse), TVKValueTreeControlBase (processorToUse), voice (juce::jlimit (0, 3, voiceIndex))
{
    setTooltip ("Harmonizer Voice " + juce::String (voice + 1));

    powerButton = std::make_unique<TVKButton> (processorToUse);
    powerButton->setStyle (flatSvgStyle);
    auto* style = powerButton->getStyle();
    style->icon = TVKSVGIcon (TVKResynthesisIcons::power, TVKResynthesisIcons::sizeOf (TVKResynthesisIcons::power));
    style->icon.recolourMode = TVKSVGIcon::strokeOnly;
    style->colourOff = TVKColours::grey5;
    style->colourOn = TVKColours::violet2;
    style->colourOnHover = TVKColours::violet1;
    powerButton->offIconAngle = juce::MathConstants<float>::halfPi;
    powerButton->attachToValueTree (carrierNode, TVKConstants::CarrierProcessorKeys::oscEnabled[(size_t) voice]);
    // Gives the icon the angle of its current state at once, a quarter turn when off by the angle
    // set above. The toggle state is read after the attachment for that reason.
    style->icon.rotation = powerButton->getToggleState() ? powerButton->onIconAngle : powerButton->offIconAngle;
    powerButton->setTooltip ("Voice " + juce::String (voice + 1) + " Active\n\nClick to toggle the voice on or off.");
    powerButton->onStateChange = [this] { repaint(); };
    addAndMakeVisible (*powerButton);

    // Has to be set before readFixedTuning() runs below, which looks the value up by this name.
    fixedTuningProperty = TVKConstants::CarrierProcessorKeys::oscFixedTuningActive[(size_t) voice];

    if (auto* parameters = processorToUse->getParameterManager())
    {
        octaveParameter = parameters->getParameter (66 + 4 * voice);
        intervalParameter = parameters->getParameter (64 + 4 * voice);
    }

    // The cast names which base of the tab is registered; the destructor must remove the same
    // pointer, or the parameters would keep a dangling listener.
    for (auto* parameter : { octaveParameter, intervalParameter })
        if (parameter != nullptr)
            parameter->addListener (static_cast<TVKParameter::Listener*> (this));

    if (auto* graph = processorToUse->getGraphFace())
        pitchDetectionNode = graph->getNodeFace (pitchDetectionNodeId);

    addWatchedValueTree (carrierNode);
    addWatchedValueTree (pitchDetectionNodeId);

    // Fills the cached values before the first label is built, so the tab is right without waiting
    // for a change.
    readFixedTuning();
    readSnapMode();
    readScale();
    refreshLabel();
}

TVKVoiceTab::~TVKVoiceTab()
{
    for (auto* parameter : { octaveParameter, intervalParameter })
        if (parameter != nullptr)
            parameter->removeListener (static_cast<TVKParameter::Listener*> (this));
}

// An invalid tree or an absent property counts as not fixed.
void TVKVoiceTab::readFixedTuning()
{
    const auto& tree = getValueTree (carrierNode);
    fixedTuning = tree.isValid() && static_cast<bool> (tree.getProperty (fixedTuningProperty, false));
}

// An absent property leaves the present mode in place, and a stored value outside 0 to 2 is
// clamped, so 5 becomes 2.
void TVKVoiceTab::readSnapMode()
{
    const auto& tree = getValueTree (pitchDetectionNodeId);
    scale.snapMode = juce::jlimit (
        0, 2, static_cast<int> (tree.getProperty (TVKConstants::PitchDetectionKeys::scaleSnapMode, scale.snapMode)));
}

// Without a pitch detection node the scale stays as it was. The root is wrapped to 0 to 11 before
// it is stored, which the octave choice in refreshLabel() relies on.
void TVKVoiceTab::readScale()
{
    if (pitchDetectionNode == nullptr)
        return;

    auto settings = TVKVoiceChainSettings::readScale (pitchDetectionNode->getState());
    settings.root = wrapRoot (settings.root);
    scale.setSettings (settings);
}

// The property name alone picks the branch, without a check of which watched tree sent it. Names
// not listed here return early and leave the label untouched.
void TVKVoiceTab::propertyChangedOnMessageThread (const juce::Identifier& property)
{
    namespace keys = TVKConstants::PitchDetectionKeys;

    if (property == fixedTuningProperty)
        readFixedTuning();
    else if (property == keys::scaleSnapMode)
        readSnapMode();
    else if (property == keys::scaleRoot || property == keys::scaleType ||
             std::find (keys::noteActive.begin(), keys::noteActive.end(), property) != keys::noteActive.end())
        readScale();
    else
        return;

    refreshLabel();
}

void TVKVoiceTab::refreshLabel()
{
    // Rounds to the nearest whole step rather than truncating, so 6.9999 reads as 7; a missing
    // parameter counts as 0.
    const auto plain = [] (const TVKParameter* p) { return p != nullptr ? (int) std::lround (p->getPlainValue()) : 0; };
    const auto a = plain (intervalParameter);
    const auto b = plain (octaveParameter);
    const auto hasScaleType = scale.getScaleType() != TVKScale::customScaleType;

    if (fixedTuning)
    {
        int note = 0;

        if (hasScaleType)
        {
            // Here the interval counts scale degrees, but the octave is still added as 12
            // semitones since the result is a note number.
            note = scale.getNoteForDegree (a) + 12 * b;
        }
        else
        {
            // For a scale with notes, roots 0 to 5 start at 60 to 65 and roots 6 to 11 at 54 to
            // 59, so root 5 gives 65 and root 6 gives 54 before snapping.
            const auto root = scale.getRoot();
            // The root nearest middle C, on the scale when it has notes.
            const auto placed = ! scale.hasNotes() ? root + 60 : scale.snapNote (root < 6 ? root + 60 : root + 48);
            note = 12 * b + a + placed;
        }

        label = getMidiNoteName (note, true);
    }
    else if (hasScaleType)
    {
        // An octave counts as seven degrees here, so interval 2 with octave -1 passes -5.
        label = formatScaleDegrees (degreeRangeStart, (float) (a + 7 * b));
    }
    else
    {
        const auto semitones = 12 * b + a;
        // Only positive values need a sign added: 7 becomes "+7", 0 stays "0", and -5 brings its
        // own minus.
        label = (semitones > 0 ? "+" : "") + juce::String (semitones);
    }

    repaint();
}

// Neither writes to the session nor calls onSelect, so it can be called in answer to a selection
// without starting another.
void TVKVoiceTab::setSelected (bool shouldBeSelected)
{
    if (selected != shouldBeSelected)
    {
        selected = shouldBeSelected;
        repaint();
    }
}

void TVKVoiceTab::mouseDown (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    // The session is written before the callback, so onSelect can already read the new voice
    // there. Without a session the callback still runs. The null argument keeps the choice out of
    // undo.
    if (auto* session = TVKComponent::processor->getSessionInfo())
        session->getValueTree().setProperty (TVKServiceKeys::SELECTED_VOICE_TAB, voice, nullptr);

    if (onSelect)
        onSelect (voice);
}

void TVKVoiceTab::enablementChanged()
{
    TVKComponent::enablementChanged();

    // The whole tab dims by the kit's rule, too little to read as off: its
    // icon and label fade further, as neither takes a click now.
    powerButton->setAlpha (isEnabled() ? 1.0f : disabledOpacity);
    // The label's opacity and the hover plate both depend on the enabled state.
    repaint();
}

void TVKVoiceTab::resized()
{
    powerButton->setBounds (0, 0, getHeight() - 4, getHeight());
}

void TVKVoiceTab::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // Leaves one pixel free above and below, and falls to zero height for tabs under 3 pixels
    // instead of going negative.
    const juce::Rectangle<float> plate (0.0f, 1.0f, w, h < 3.0f ? 0.0f : h - 2.0f);

    if (selected)
    {
        g.setGradientFill ({ TVKColours::grey6, 0.0f, 0.0f, TVKColours::grey8, 0.0f, h, false });
        g.fillRoundedRectangle (plate, 6.0f);
    }
    else if (isEnabled() && isMouseOver (true))
    {
        // The hover test includes children, so the plate stays while the pointer is over the power
        // button.
        g.setColour (TVKColours::grey9);
        g.fillRoundedRectangle (plate, 6.0f);
    }

    g.setColour (TVKColours::grey3.withMultipliedAlpha (isEnabled() ? 1.0f : disabledOpacity));
    g.setFont (TVKFonts::inter10());
    // The label is centred in the space from 12 pixels left of the middle to the right edge: a
    // width of 100 gives 38 to 100.
    const auto left = 0.5f * w - 12.0f;
    g.drawText (label, juce::Rectangle<float> (left, 0.0f, w - left, h), juce::Justification::centred, true);
}
